#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// The last warning before a rename; it may offer a preview instead.
class CWarnRename : public QDialog {
    Q_OBJECT

public:
    explicit CWarnRename(QWidget* parent = nullptr);
    ~CWarnRename() override;

    void SetMessage(const QString& text);
    void SetShowAgain(int showAgain);
    int GetShowAgain() const { return m_showAgain; }
    // Set before running: whether the Preview button shows.
    void SetPreviewOffered(bool offered);
    // Read after running: the dialog ended with Cancel through Preview.
    bool GetPreviewPressed() const { return m_previewPressed; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_showAgain = 1;
    bool m_previewOffered = true;
    bool m_previewPressed = false;
    QLabel* m_message = nullptr;
    QCheckBox* m_showAgainBox = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_preview = nullptr;
};

// The message after a rename.
class CRenameComplete : public QDialog {
    Q_OBJECT

public:
    explicit CRenameComplete(QWidget* parent = nullptr);
    ~CRenameComplete() override;

    void SetMessage(const QString& text);
    void SetShowAgain(int showAgain);
    int GetShowAgain() const { return m_showAgain; }

    void accept() override;

private:
    int m_showAgain = 1;
    QLabel* m_message = nullptr;
    QCheckBox* m_showAgainBox = nullptr;
};
