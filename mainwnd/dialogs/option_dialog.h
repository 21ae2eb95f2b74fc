#pragma once

#include "ui/bitmap_dialog.h"

#include <QString>

class CPLGradientStatic;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The look that the small settings dialogs share: a caption bar (1267) with the window title, the
// dialog's own controls, a note at the bottom (1272, the program's own HTML), OK, Cancel and a help
// button (1316). F1 and the help button open help topics.
class COptionDialog : public CBitmapDialog {
    Q_OBJECT

public:
    struct Look {
        QString title;
        QString note;  // empty: no note
        QString helpTopic;  // empty: no help button
        QString f1Topic;  // empty: F1 does nothing
        bool captionBar = true;
        // The note as an HTML band across the bottom under a rule (1266), below the buttons.
        bool noteBand = false;
    };

    COptionDialog(const Look& look, QWidget* parent);
    ~COptionDialog() override;

protected:
    // The dialog's own controls go here, between caption and note.
    QVBoxLayout* Body() const { return m_body; }
    QLabel* Note() const { return m_note; }
    CPLGradientStatic* Caption() const { return m_caption; }
    // Message boxes of the dialog; tests answer them without a window.
    virtual quint32 ShowMessageBox(const QString& text, quint32 type);

    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddNoteBand(QVBoxLayout* layout, const QString& note);

    Look m_look;
    QVBoxLayout* m_body = nullptr;
    QLabel* m_note = nullptr;
    CPLGradientStatic* m_caption = nullptr;
};

// Helpers for building the controls with their ids as object names.
template <typename Widget> Widget* NamedControl(Widget* control, int id)
{
    control->setObjectName(QString::number(id));
    return control;
}
