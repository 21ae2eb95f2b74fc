#pragma once

#include <QFileDialog>
#include <QStringList>

class QLabel;

// Qt's own file dialog, kept from holding the window on a share that stopped answering. A path typed
// into the name box is completed and checked by the dialog only once a helper thread found that it
// answers, and a path given to OK is asked the same way, with the busy cursor and Escape; one that does
// not answer is named with a note and the dialog stays where it is. The dialog watches no folder for
// changes and reads no file for its icons. Closing never waits for the dialog's folder reader: its model
// is kept until the reader is done. Not guarded: the reader itself waits on such a share, so the
// dialog's listings stay empty until the share answers or the dialog is closed.
class GuardedFileDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit GuardedFileDialog(QWidget* parent, const QString& caption = QString());
    ~GuardedFileDialog() override;
    GuardedFileDialog(const GuardedFileDialog&) = delete;
    GuardedFileDialog& operator=(const GuardedFileDialog&) = delete;

    // Start where `path` is: in it when it is a folder, else in its folder with its name chosen. False
    // when Escape gave up the wait for it; the dialog should not open then.
    bool StartAt(const QString& path);

    // The dialogs of QFileDialog's static functions; empty when cancelled.
    static QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& startFolder);
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& startFile,
                                   const QString& filter = QString());

    void accept() override;

private:
    void OnNameEdited(const QString& text);
    bool TypedPathAnswers(const QString& text, int limitMs);
    QString TypedPath(const QString& text) const;
    QString SilentPathOver(const QString& path) const;
    void MarkSilent(const QString& path);

    QLabel* m_silentNote;
    QStringList m_silentPaths;
};
