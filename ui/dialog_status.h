#pragma once

#include "ui/bitmap_dialog.h"

class CSeparator;
class QLabel;

// The popup of a long rename run: a bold status line (label "1291") and a progress line (label
// "1292") beside the program icon, on white. Escape and the close box do not close it; the run
// deletes it when it ends. CreateProgressPopup makes it for ShowProgressWindow.
class CDialogStatus : public CBitmapDialog {
    Q_OBJECT

public:
    explicit CDialogStatus(QWidget* parent = nullptr);
    ~CDialogStatus() override;

    static QWidget* CreateProgressPopup(QWidget* owner);

    CSeparator* StatusLabel() const { return m_status; }
    CSeparator* ProgressLabel() const { return m_progress; }

    void OnCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours) override;

public slots:
    void reject() override;

private:
    CSeparator* m_status;
    CSeparator* m_progress;
    QLabel* m_icon;
};
