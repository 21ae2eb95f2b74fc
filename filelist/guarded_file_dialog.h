#pragma once

#include <QFileDialog>
#include <QStringList>

#include <cstdint>
#include <optional>

class DialogRowRemoval;
struct RowRemovalOutcome;
class QFileSystemModel;
class QLabel;
class QTimer;
struct DialogStartPlace;

// Qt's own file dialog, kept from holding the window on a share that stopped answering. A path typed
// into the name box is completed and checked by the dialog only once a helper thread found that it
// answers, and a path given to OK is asked the same way, with the busy cursor and Escape; one that does
// not answer is named with a note and the dialog stays where it is. The dialog watches no folder for
// changes and reads no file for its icons. A place of the sidebar and a folder picked from the look-in
// list are asked the same way before the dialog goes there. Qt's folder reader waits on such a share for
// as long as it does not answer; when for a while it has neither handed over rows of the dialog's folder
// nor woken for an answer, that folder is named with the note and the dialog goes on with a fresh folder
// model in the last folder it listed away from that one (else home, else "My Computer"), so other
// folders list and can be chosen. A slow share, whose answers keep waking the reader, keeps listing.
// The folder Qt's dialog starts in and the places and history it looks up while it is built are asked
// first; those that do not answer are left out, and without a folder of its own to start in, the
// working folder is asked before Qt goes there, as it is before the look-in list's "My Computer" row.
// Home, in the sidebar, behind the Home key and as "~" in the name box, is the user's own home even while
// the toolkit's is a stand-in for one that did not answer at the start; a place of a stand-in is never shown.
// The history folders the look-in list looks up as it opens are asked first; those that do not answer
// are left out of it, and kept in the saved history. The folder that going up, back or forward, or
// opening a folder's row, leads to is asked the same way, as is home before going there, and the
// folder shown before a folder is made in it or a row of it is renamed or deleted. Rows confirmed for
// deletion are removed on a helper thread, a folder row with everything in it and a link as the link,
// while the dialog goes on; its folder is read again when the helper ends, and a removal that stops at
// an item names it and why. A share that stops answering during the removal gets the note. Closing
// never waits for a folder reader or a removal: each model is kept until its reader is done.
class GuardedFileDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit GuardedFileDialog(QWidget* parent, const QString& caption = QString());
    ~GuardedFileDialog() override;
    GuardedFileDialog(const GuardedFileDialog&) = delete;
    GuardedFileDialog& operator=(const GuardedFileDialog&) = delete;

    // Start where `path` is: in it when it is a folder, else in its folder with its name chosen. False
    // when Escape gave up the wait for it; the dialog should not open then. With a limit, a path that has
    // not answered within it is named with the note and the dialog starts where it would without it; should
    // the path answer while the dialog still shows that folder with no name typed, the dialog goes there.
    bool StartAt(const QString& path, int limitMs = -1);

    // The dialogs of QFileDialog's static functions; empty when cancelled.
    static QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& startFolder);
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& startFile,
                                   const QString& filter = QString());

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnPlaceChosen(const QUrl& place);
    void OnLookInChosen(const QString& text);
    void OnUpChosen();
    void OnBackChosen();
    void OnForwardChosen();
    void OnRowActivated(const QModelIndex& row);
    void OnHomeChosen();
    void OnNewFolderChosen();
    void OnRenameChosen();
    void OnDeleteChosen();

private:
    void OnNameEdited(const QString& text);
    void GoToStartPlace(const DialogStartPlace& place);
    void OnLateStartPlace(const QString& path, const QString& startedIn, const DialogStartPlace& place);
    void ShowUsersPlaces();
    void LeaveOutSilentHistory();
    bool TypedPathAnswers(const QString& text, int limitMs);
    bool PathAnswers(const QString& path, int limitMs);
    bool FolderAnswers(const QString& folder);
    bool ClearedToEnter(const QString& folder);
    void GoToHistoryStep(int step, const char* navigate);
    QString ShownFolder() const;
    void ChangeShownFolder(const char* change);
    QStringList ConfirmedRows();
    void OnRemovalEnded(const QString& folder, const RowRemovalOutcome& outcome);
    QString TypedPath(const QString& text) const;
    QString SilentPathOver(const QString& path) const;
    void MarkSilent(const QString& path);
    void WatchReader(QFileSystemModel* model);
    void StartReaderWatch();
    std::optional<std::int64_t> ReaderProcessorTime() const;
    void OnRootPathChanged(const QString& path);
    void OnFolderLoaded(const QString& path);
    void OnReaderSilent();
    void ReplaceModel();
    QString FolderAfterSilence() const;

    QLabel* m_silentNote;
    QStringList m_silentPaths;
    // The history folders left out of the look-in list, as saved history entries.
    QStringList m_leftOutHistory;
    QTimer* m_readerWatch;
    // The processor time the current model's reader had used when the watch last started.
    std::optional<std::int64_t> m_readerTime;
    // The folder shown that the current model's reader has not read yet; empty when none.
    QString m_awaitedFolder;
    // What the current model's reader has read, and the shown folders it read, latest last.
    QStringList m_readFolders;
    QStringList m_shownFolders;
    // The removal of rows under way; null when none is.
    DialogRowRemoval* m_removal = nullptr;
};
