#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A path box with a browse button: the button picks a folder, puts it into the box and then
// announces the change. Typing announces nothing.
class CQMKMainDlgEditBrowse : public QWidget {
    Q_OBJECT

public:
    explicit CQMKMainDlgEditBrowse(QWidget* parent = nullptr);
    ~CQMKMainDlgEditBrowse() override;

    QLineEdit* Edit() const { return m_edit; }
    QToolButton* BrowseButton() const { return m_button; }
    QString Path() const;

    // Runs the folder choice as the button does.
    void Browse();

signals:
    // The user chose a path with the button.
    void editBrowseChanged();

protected:
    // The folder picked from the start folder; empty when the user cancelled.
    virtual QString ChooseFolder(const QString& startFolder);
    virtual void OnAfterUpdate();

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
};
