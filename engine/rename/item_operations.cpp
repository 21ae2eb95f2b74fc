/*
 * Carries out one item's change for a rename run and records it. MoveOrCopyItem makes a folder at
 * a new location or moves or copies a file, making missing parent folders and removing them again
 * on failure. AppendRenameHistory adds the undo entry, and ApplyAttributesAndTimes writes the
 * chosen times and attributes either at once or, in a walk, by queueing PendingTimes that
 * WritePendingTimes applies later. Undo entries are found by their index in the host's undo list,
 * and written values are read back from disk into the list's rows.
 */
#include "engine/rename/rename_run.h"

#include "engine/rename/stamp_times.h"
#include "engine/text/attributes.h"
#include "filelist/model/shell_list_model.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"

#include <QDateTime>

#include <cerrno>
#include <sys/stat.h>

namespace {

bool IsFolder(const QByteArray& path)
{
    struct stat info { };
    // stat follows links, unlike lstat, so a link to a folder counts as a folder here.
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder given a new location is made there; its content travels as rows of its own.
MoveOrCopyResult CreateFolderAt(const QByteArray& newPath)
{
    // Starts as a created folder with success; the kind changes only when a folder already stands
    // at the target.
    MoveOrCopyResult result {PlatformStatus::success(), RenameHistoryKind::FolderCreated, {}};
    // Missing parents are made first and noted in createdFolders, so a failure can remove them
    // again.
    result.status = createFolders(folderOf(newPath), result.createdFolders);
    if (!result.status.ok())
        return result;
    if (::mkdir(newPath.constData(), 0777) == 0)
        return result;
    // errno is saved at once, since IsFolder makes another system call that may change it.
    const int error = errno;
    // An existing folder counts as success; an existing file of that name, or any other error,
    // fails.
    if (error == EEXIST && IsFolder(newPath))
        result.kind = RenameHistoryKind::FolderExisting;
    else
        result.status = systemErrorStatus(error);
    return result;
}

// Folders made for a change that then failed go again, innermost first, when still empty.
void RemoveCreatedFolders(MoveOrCopyResult& result)
{
    for (auto folder = result.createdFolders.rbegin(); folder != result.createdFolders.rend(); ++folder)
        removeEmptyFolder(*folder);
    // Cleared so the result names no folder that is gone.
    result.createdFolders.clear();
}

std::optional<FileTimestamp> TimeToWrite(int64_t seconds)
{
    // Zero means no time was chosen, and nullopt leaves that time unchanged on write:
    // TimeToWrite(0) gives nullopt, TimeToWrite(1000) gives second 1000 with zero nanoseconds.
    return seconds != 0 ? std::optional<FileTimestamp>(FileTimestamp {seconds, 0}) : std::nullopt;
}

void NoteTimesBefore(RENAMEHISTORY& entry, const FileTimes& before)
{
    RenameHistoryDetails& details = entry.Details();
    // A missing creation time is stored as 0 seconds and 0 nanoseconds.
    details.created = before.created ? before.created->seconds : 0;
    details.createdNanoseconds = before.created ? before.created->nanoseconds : 0;
    details.modified = before.modified.seconds;
    details.modifiedNanoseconds = before.modified.nanoseconds;
    details.accessed = before.accessed.seconds;
    details.accessedNanoseconds = before.accessed.nanoseconds;
}

}  // namespace

MoveOrCopyResult CRenameRun::MoveOrCopyItem(const QByteArray& oldPath, const QByteArray& newPath, bool hasNewLocation,
                                            bool isFolder, bool allowFolderCreation, bool replaceTarget,
                                            FolderHandles* folders) const
{
    // This branch ignores copyNotMove and replaceTarget: a folder already at the target is reused.
    if (hasNewLocation && isFolder) {
        MoveOrCopyResult result = CreateFolderAt(newPath);
        if (!result.status.ok())
            RemoveCreatedFolders(result);
        return result;
    }
    // Copying applies only with a new location; a change within the item's own folder always
    // moves.
    const bool copy = hasNewLocation && m_settings.copyNotMove;
    MoveOrCopyResult result {
        PlatformStatus::success(), copy ? RenameHistoryKind::Copied : RenameHistoryKind::Moved, {}};
    // Without a new location, parent folders are made only when allowFolderCreation is set.
    if (hasNewLocation || allowFolderCreation)
        result.status = createFolders(folderOf(newPath), result.createdFolders);
    if (result.status.ok()) {
        const ExistingTarget existing = replaceTarget ? ExistingTarget::Replace : ExistingTarget::Keep;
        // Only the move is given the folder handles and result.copied to fill.
        result.status =
            copy ? copyFile(oldPath, newPath, existing) : moveItem(oldPath, newPath, existing, folders, &result.copied);
    }
    if (!result.status.ok())
        RemoveCreatedFolders(result);
    return result;
}

RENAMEHISTORY& CRenameRun::AppendRenameHistory(const QByteArray& oldPath, const QByteArray& newPath, bool isFolder,
                                               uint32_t attributes, int row, RenameHistoryKind kind)
{
    // Made in place: a walk appends one for each of its items.
    RENAMEHISTORY& entry = m_host.UndoList().emplace_back();
    entry.oldPath = oldPath;
    entry.newPath = newPath;
    entry.isFolder = isFolder;
    entry.attributes = attributes;
    // Undo puts times back only where the run set new ones, and then from the item's own; without a
    // timestamp change, rows whose times the listing left unread are not made to read them.
    if (m_settings.applyTimestamps && AnyStampSetting(m_settings)) {
        RenameHistoryDetails& details = entry.Details();
        details.created = m_list.GetItemCreated(row);
        details.modified = m_list.GetItemModified(row);
        details.accessed = m_list.GetItemAccessed(row);
    }
    entry.kind = kind;
    return entry;
}

AttributesAndTimesResult CRenameRun::ApplyAttributesAndTimes(int row, bool isFolder, const QByteArray& path,
                                                             uint32_t attributesBefore, int64_t takenDate,
                                                             RENAMEHISTORY* entry, const FileTimes* timesBefore,
                                                             std::vector<PendingTimes>* pending)
{
    AttributesAndTimesResult result;
    // Times are changed only when the run applies them, at least one stamp setting is on and
    // CanChangeItemTimes allows the item's kind.
    const bool timestamps = m_settings.applyTimestamps && AnyStampSetting(m_settings) && CanChangeItemTimes(isFolder);
    const bool attributes = m_settings.attributeChanges != 0 && m_settings.applyAttributes;
    if (!timestamps && !attributes)
        return result;
    QStringList failures;
    // Linux lets the owner set the times of a read-only file, so the read-only bit is not touched.
    if (timestamps) {
        FileTimes before;
        // Times the caller already read are used as given; otherwise they are read here without
        // following links.
        const PlatformStatus read =
            timesBefore ? PlatformStatus::success() : readFileTimes(path, before, LinkHandling::NoFollow);
        if (timesBefore)
            before = *timesBefore;
        if (!read.ok()) {
            failures.push_back(read.text);
        } else {
            const StampTimes current {before.created ? before.created->seconds : 0, before.modified.seconds,
                                      before.accessed.seconds};
            const StampTimes chosen =
                ChooseStampTimes(m_settings, current, takenDate, QDateTime::currentSecsSinceEpoch());
            // A chosen creation time is always reported as a failure, while chosen modified and
            // accessed times still go ahead.
            if (chosen.created != 0)
                failures.push_back(QStringLiteral("The creation time cannot be changed on this system."));
            if (chosen.modified != 0 || chosen.accessed != 0) {
                if (entry)
                    NoteTimesBefore(*entry, before);
                // The history index is the entry's position in the undo list, or one past its end
                // when there is no entry, which WritePendingTimes then skips.
                PendingTimes times {row, path, TimeToWrite(chosen.accessed), TimeToWrite(chosen.modified),
                                    entry ? size_t(entry - m_host.UndoList().data()) : m_host.UndoList().size()};
                result.applied = true;
                // In a walk the times wait in `pending`; otherwise they are written now, and a
                // failed write clears the applied flag again.
                if (pending) {
                    pending->push_back(std::move(times));
                } else if (const QString failure = WritePendingTimes(times); !failure.isEmpty()) {
                    result.applied = false;
                    failures.push_back(failure);
                }
            }
        }
    }
    if (attributes) {
        uint32_t newAttributes = CombineAttributeChanges(attributesBefore, m_settings.attributeChanges);
        // Without the superuser's rights, a folder made read-only would refuse the renames of the items in it
        // still to come: in a walk, the bit waits with the folder's times.
        const uint32_t readOnly = FileAttribute::ReadOnly;
        // Only a folder that turns read-only now is held back: a folder already read-only keeps
        // its bit, and files are written at once.
        if (pending && isFolder && (newAttributes & readOnly) != 0 && (attributesBefore & readOnly) == 0) {
            const size_t historyIndex = entry ? size_t(entry - m_host.UndoList().data()) : m_host.UndoList().size();
            // When the folder's times were just queued for the same entry and path, the attributes
            // join that record; otherwise a record without times is added.
            if (pending->empty() || pending->back().historyIndex != historyIndex || pending->back().path != path)
                pending->push_back({row, path, std::nullopt, std::nullopt, historyIndex});
            pending->back().attributes = newAttributes;
            // The write now leaves the bit clear, so the other attribute changes still land at
            // once.
            newAttributes &= ~readOnly;
        }
        const PlatformStatus written = writeFileAttributes(path, newAttributes);
        if (written.ok()) {
            result.applied = true;
            if (entry)
                entry->attributesChanged = true;
            // The row shows what the item has now, which a dot name or the normal bit can make differ.
            readFileAttributes(path, newAttributes);
            m_list.CommitItemAttributes(row, newAttributes);
        } else {
            failures.push_back(written.text);
        }
    }
    // Failures are joined with spaces; an empty string means every requested change went through.
    result.failure = failures.join(u' ');
    return result;
}

QString CRenameRun::WritePendingTimes(const PendingTimes& times)
{
    QString failure;
    // A record may carry only attributes, in which case no time is written.
    if (times.accessed || times.modified) {
        const PlatformStatus written =
            writeFileTimes(times.path, std::nullopt, times.accessed, times.modified, LinkHandling::NoFollow);
        if (written.ok()) {
            RenameHistoryList& history = m_host.UndoList();
            // The index lies past the list when the record was made without an entry.
            if (times.historyIndex < history.size())
                history[times.historyIndex].timesChanged = true;
            // The row shows what the disk holds, which may be coarser than what was asked (FAT keeps
            // modified times in two-second steps).
            FileTimes now;
            const bool reread = readFileTimes(times.path, now, LinkHandling::NoFollow).ok();
            if (times.modified)
                m_list.CommitItemModified(times.row, reread ? now.modified.seconds : times.modified->seconds);
            if (times.accessed)
                m_list.CommitItemAccessed(times.row, reread ? now.accessed.seconds : times.accessed->seconds);
        } else {
            failure = written.text;
        }
    }
    // Attributes are written after the times of the same item.
    if (times.attributes) {
        const PlatformStatus written = writeFileAttributes(times.path, *times.attributes);
        if (written.ok()) {
            uint32_t now = *times.attributes;
            readFileAttributes(times.path, now);
            m_list.CommitItemAttributes(times.row, now);
        } else if (failure.isEmpty()) {
            failure = written.text;
        }
    }
    return failure;
}
