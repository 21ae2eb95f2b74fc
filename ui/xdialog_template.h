#pragma once

#include "ui/extended_message_box.h"

#include <QDialog>
#include <QList>
#include <QTimer>

class QCheckBox;
class QLabel;
class QPushButton;

// The window of one ExtendedMessageBox call: built from the type flags and parameters, run
// modally, and gone when the call returns.
class CXDialogTemplate : public QDialog {
    Q_OBJECT

public:
    CXDialogTemplate(QWidget* owner, const QString& text, const QString& caption, quint32 type,
                     const MessageBoxParams& params);
    ~CXDialogTemplate() override;

    quint32 DoModal();

public slots:
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ButtonSpec {
        int id;
        QString caption;
    };

    // The type's buttons; notes whether the set has Cancel or is a lone OK.
    QList<ButtonSpec> buttonSet();
    void layOut(const QString& text, const QList<ButtonSpec>& buttons);
    // The size the message takes within the width limit; in HTML mode that of its text without
    // tags, widened or fixed by the HTML size parameters.
    QSize measureMessage(const QString& message, int widthLimit) const;
    // A plain message longer than a label shows: it scrolls above its question. Returns the area taken.
    QRect layOutLongMessage(const QString& message, const QPoint& topLeft, const QSize& room);
    // The HTML viewer of the kind the parameters ask for, in place of the text.
    void createHtmlBody(const QString& message, const QRect& rect);
    void press(int id);
    void endWith(quint32 result);
    void stopCountdown();
    void countdownTick();
    void enableButtons(bool enable);
    bool closeAllowed() const;

    quint32 m_type;
    MessageBoxParams m_params;
    bool m_hasCancel = false;
    bool m_okOnly = false;
    quint32 m_checkBit = 0;
    int m_defaultId = 0;
    QString m_defaultCaption;
    int m_secondsLeft = 0;
    bool m_buttonsDisabled = false;
    QList<QPushButton*> m_buttons;
    QPushButton* m_defaultButton = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_icon = nullptr;
    QTimer m_countdownTimer;
    QTimer m_disabledTimer;
};
