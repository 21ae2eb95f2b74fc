#pragma once

#include "engine/rename/rename_records.h"
#include "engine/rename/renamed_folders.h"
#include "platform/platform_status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

class CActivityLog;
class CRenameRun;
struct MoveOrCopyResult;

// The status text of a walk, also the progress popup's.
QString RenamingStatusText();

// One walk over the planned pairs: moves, conflict retries, history, log, row status.
class RenameWalk {
public:
    enum class End { Finished, CancelledByKey, CancelledInPrompt };

    RenameWalk(CRenameRun& run, std::vector<RENAMEPAIR>& pairs, CActivityLog& log);
    End Run();

    int64_t RenamedCount() const { return m_renamed; }
    int64_t ErrorCount() const { return m_errors; }
    bool FolderRenamed() const { return m_folderRenamed; }

private:
    struct FileIdentity {
        uint64_t device;
        uint64_t inode;
        bool operator==(const FileIdentity&) const = default;
    };
    struct FileIdentityHash {
        size_t operator()(const FileIdentity& id) const { return std::hash<uint64_t>()(id.inode * 31 + id.device); }
    };

    bool ProcessPair(RENAMEPAIR& pair);
    void ApplyOnly(RENAMEPAIR& pair, const QByteArray& oldPath, uint32_t attributes);
    void Succeeded(RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath, const QByteArray& newName,
                   uint32_t attributes, RenameHistoryKind kind, bool nameChanged);
    bool Failed(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                const PlatformStatus& status);
    void ReportApplyFailure(const RENAMEPAIR& pair, const QByteArray& path, const QString& failure);
    bool CheckCancelKeys();
    MoveOrCopyResult Attempt(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                             bool replace);

    void NoteSources();
    void ForgetSource(const QByteArray& path);
    void NoteProducedTarget(const QByteArray& path);
    bool IsHeldForThisRun(const QByteArray& path) const;

    CRenameRun& m_run;
    std::vector<RENAMEPAIR>& m_pairs;
    CActivityLog& m_log;
    RenamedFolders m_renamedFolders;
    // With overwriting on: items that a later pair still has to move, and items this walk put in place.
    std::unordered_map<FileIdentity, int, FileIdentityHash> m_unprocessedSources;
    std::unordered_map<FileIdentity, int, FileIdentityHash> m_producedTargets;
    int64_t m_renamed = 0;
    int64_t m_errors = 0;
    bool m_ignoreAll = false;
    bool m_folderRenamed = false;
};
