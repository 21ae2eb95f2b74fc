#pragma once

#include "engine/rename/held_items.h"
#include "engine/rename/moves_ahead.h"
#include "engine/rename/rename_pair_reader.h"
#include "engine/rename/rename_records.h"
#include "engine/rename/rename_run.h"
#include "engine/rename/renamed_folders.h"
#include "platform/fileops/folder_handles.h"
#include "platform/platform_status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CActivityLog;
class RunPacing;

// The status text of a walk, also the progress popup's.
QString RenamingStatusText();

// One walk over the planned rows, each read as a pair when reached: moves, conflict retries, history,
// log, row status.
class RenameWalk {
public:
    enum class End { Finished, CancelledByKey, CancelledInPrompt };

    RenameWalk(CRenameRun& run, const std::vector<PlannedRow>& planned, const QByteArray& newLocation,
               CActivityLog& log);
    End Run();

    int64_t RenamedCount() const { return m_renamed; }
    int64_t ErrorCount() const { return m_errors; }
    bool FolderRenamed() const { return m_folderRenamed; }

private:
    // A rename handed to the thread ahead, with what its books need once it is done.
    struct AheadItem {
        size_t index;
        size_t move;
        RENAMEPAIR pair;
    };

    End Walk(RunPacing& pacing);
    // After each item: the pause of a test run, progress, events; true when a cancel key ends the walk.
    bool AfterItem(RunPacing& pacing, MovesAhead* moves);
    bool MovesCanGoAhead() const;
    bool QueueAhead(MovesAhead& moves, size_t index, bool foldersMoved, std::deque<AheadItem>& ahead);
    bool BookAhead(MovesAhead& moves, AheadItem& item);
    void EndAhead(MovesAhead& moves, std::deque<AheadItem>& ahead, RunPacing& pacing);
    // Reads the planned row at `index` into m_pair; false for one in no folder of the file system.
    bool ReadPair(size_t index);
    bool ProcessPair(size_t index);
    bool Finish(size_t index, const QByteArray& oldPath, QByteArray& newPath, uint32_t attributes,
                MoveOrCopyResult& result);
    void ApplyOnly(size_t index, const QByteArray& oldPath, uint32_t attributes);
    void Succeeded(size_t index, const QByteArray& oldPath, const QByteArray& newPath, uint32_t attributes,
                   MoveOrCopyResult& result, bool nameChanged);
    AttributesAndTimesResult ApplyChanges(size_t index, const QByteArray& path, uint32_t attributes,
                                          RENAMEHISTORY& entry);
    bool Failed(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                const PlatformStatus& status);
    void ReportApplyFailure(int row, const QByteArray& path, const QString& failure);
    void CountError(int row);
    // A stop asked for ends the moves ahead, if any, before its box shows.
    bool CheckCancelKeys(RunPacing& pacing, MovesAhead* moves);
    MoveOrCopyResult Attempt(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                             bool replace);
    void WritePendingTimes();

    void NoteItemsBeforeTheWalk();
    void NoteFolderTime(QByteArrayView folder);
    QByteArray ListedName(const QByteArray& folder, const QByteArray& name);

    CRenameRun& m_run;
    const std::vector<PlannedRow>& m_planned;
    RenamePairReader m_reader;
    RENAMEPAIR m_pair;  // the row being walked
    std::vector<int64_t> m_takenDates;  // read before the walk, when a new time is the date taken
    CActivityLog& m_log;
    FolderHandles m_folders;
    RenamedFolders m_renamedFolders;
    // With overwriting on, no item of the run may be replaced, wherever it stands now: neither one
    // still at its name (not yet walked, failed, copied or only given new attributes) nor one that
    // this walk put in place.
    HeldItems m_heldItems;
    // The attributes and times of every item as the walk found them, when the run sets them: two
    // rows of one file (hard links) keep what it had before either changed it.
    std::vector<std::optional<uint32_t>> m_attributesBefore;
    std::vector<std::optional<FileTimes>> m_timesBefore;
    std::vector<PendingTimes> m_pendingTimes;
    int64_t m_renamed = 0;
    // The modified times of the folders a change may touch, read before the first one does; those
    // not yet handed to a history entry wait in m_folderTimes.
    std::unordered_set<QByteArray> m_foldersNoted;
    QByteArray m_lastFolderNoted;  // spares the items of one folder a lookup each
    std::vector<FolderModifiedTime> m_folderTimes;
    std::unordered_set<int> m_failedRows;
    std::unordered_map<uint64_t, bool> m_foldsCaseByDevice;
    int64_t m_errors = 0;
    bool m_ignoreAll = false;
    bool m_folderRenamed = false;
};
