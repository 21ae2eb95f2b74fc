#pragma once

#include "engine/rename/rename_host.h"
#include "engine/rename/rename_pair_reader.h"
#include "engine/rename/rename_records.h"
#include "platform/file_times.h"
#include "platform/platform_status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class CShellListModel;
class CActivityLog;
class FolderHandles;

// What MoveOrCopyItem did: the outcome and, on success, what undo may take back.
struct MoveOrCopyResult {
    PlatformStatus status;
    RenameHistoryKind kind = RenameHistoryKind::Moved;
    std::vector<QByteArray> createdFolders;  // made for the new path, outermost first
    CopiedSource copied {};
};

// New times chosen for an item and not yet written: a folder's wait until the walk is done with
// the items inside it, since every change there moves the folder's own times. So does a folder's new
// read-only bit, which would keep the items inside from being renamed.
struct PendingTimes {
    int row = -1;
    QByteArray path;
    std::optional<FileTimestamp> accessed;
    std::optional<FileTimestamp> modified;
    size_t historyIndex = 0;  // the entry of the undo list that learns whether they were written
    int renamesBefore = 0;  // folder renames of the walk that the path already reflects
    std::optional<uint32_t> attributes = std::nullopt;
};

// What ApplyAttributesAndTimes did. The failure text is empty when everything asked for was applied.
struct AttributesAndTimesResult {
    bool applied = false;
    QString failure;
};

// The rename run, the undo and the undo batch file of the main window, on the planned values stored
// in the list's rows. The main window's members of the same names delegate here.
class CRenameRun {
public:
    CRenameRun(IRenameHost& host, CShellListModel& list);
    ~CRenameRun();
    CRenameRun(const CRenameRun&) = delete;
    CRenameRun& operator=(const CRenameRun&) = delete;

    void RunRename(bool preview, bool manual);
    void UndoRenames();
    void WriteUndoBatch();

    // The in-place edit of one row's name, kept until FinishManualRename.
    void SetManualRename(int row, const QString& typedName);
    void FinishManualRename();

    // True from the start of a run or undo to its end: commands that rename, undo, re-list or delete
    // rows must refuse or wait meanwhile, and closing the window counts as cancel.
    bool IsBusy() const { return m_busy; }
    int64_t GetProcessedCount() const { return m_processedCount; }

    // The steps, reachable on their own for the window and for tests. They read the settings taken at
    // the start of the last run (or set with SetSettings).
    void SetSettings(const RenameSettings& settings) { m_settings = settings; }
    // The selected rows that plan a change, in list order, with what they plan; valid until the next call.
    const std::vector<PlannedRow>& CollectPlannedRows();
    std::vector<RENAMEPAIR> CollectRenamePairs(const QByteArray& newLocation, bool& locationFlag);
    // With `folders`, a walk's moves keep their folders open from one item to the next.
    MoveOrCopyResult MoveOrCopyItem(const QByteArray& oldPath, const QByteArray& newPath, bool hasNewLocation,
                                    bool isFolder, bool allowFolderCreation, bool replaceTarget,
                                    FolderHandles* folders = nullptr) const;
    RENAMEHISTORY& AppendRenameHistory(const QByteArray& oldPath, const QByteArray& newPath, bool isFolder,
                                       uint32_t attributes, int row, RenameHistoryKind kind);
    // `timesBefore` are the item's times as the walk found them (read here when null); with
    // `pending` the new times are added there instead of written.
    AttributesAndTimesResult ApplyAttributesAndTimes(int row, bool isFolder, const QByteArray& path,
                                                     uint32_t attributesBefore, int64_t takenDate, RENAMEHISTORY* entry,
                                                     const FileTimes* timesBefore = nullptr,
                                                     std::vector<PendingTimes>* pending = nullptr);
    // Writes times and attributes kept back by ApplyAttributesAndTimes; the failure text, empty on success.
    QString WritePendingTimes(const PendingTimes& times);
    // Every item may take new times here; the check stays for the callers that ask.
    static bool CanChangeItemTimes(bool isFolder);
    // True when the user cancelled; previewPressed tells whether through the dialog's Preview button.
    bool ConfirmRename(int64_t count, bool& previewPressed);
    bool ShowPreviewDialog(const std::vector<RENAMEPAIR>& pairs, bool subfoldersListed, bool locationChanges);
    QString GetPreviewCellText(QString& text, int row, int column, int queryKind, int& flag) const;
    static QString GetSystemErrorText(int error);

private:
    friend class RenameWalk;

    bool PassChecks(bool preview, bool manual, bool& creatingFolders);
    // Whether a selected row's new name is invalid; with `serveEvents` (a preview) the rows are walked while the
    // window's events are served, and nothing comes back when another command holds the rows.
    std::optional<bool> CheckSelectedNewNames(bool& subPath, bool serveEvents);
    // `rowsLock` holds g_listMutex until the walk is done with the rows.
    void RunWalk(const std::vector<PlannedRow>& planned, const QByteArray& newLocation, bool manual,
                 bool creatingFolders, std::unique_lock<std::mutex> rowsLock);
    void UndoNow();

    IRenameHost& m_host;
    CShellListModel& m_list;
    RenameSettings m_settings;
    // The plan of the run in progress. Its room stays from run to run: a large plan fills memory the
    // process already has rather than a new page every few dozen rows.
    std::vector<PlannedRow> m_planned;
    int64_t m_processedCount = 0;
    bool m_busy = false;
    bool m_sleepAfterItems = false;
    bool m_manualAffected = false;
    int m_manualRow = -1;
    QString m_manualName;
    const std::vector<RENAMEPAIR>* m_previewPairs = nullptr;
    bool m_previewSubfolders = false;
};

// Hands the preview dialog's cell requests to the run given as context; empty text without one.
QString PreviewCellCallback(QString& text, int row, int column, int queryKind, int& flag, void* context);
