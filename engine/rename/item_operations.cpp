#include "engine/rename/rename_run.h"

#include "app/core/user_folders.h"
#include "engine/rename/stamp_times.h"
#include "engine/text/attributes.h"
#include "filelist/model/shell_list_model.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/system_error_text.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

QByteArray FolderPartWithSlash(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

void CreateFoldersOf(const QByteArray& path)
{
    CreateFolderTree(QFile::decodeName(FolderPartWithSlash(path)));
}

bool IsFolder(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder given a new location is made there; its content travels as rows of its own.
MoveOrCopyResult CreateFolderAt(const QByteArray& newPath)
{
    CreateFoldersOf(newPath);
    if (::mkdir(newPath.constData(), 0777) == 0)
        return {PlatformStatus::success(), RenameHistoryKind::FolderCreated};
    const int error = errno;
    if (error == EEXIST && IsFolder(newPath))
        return {PlatformStatus::success(), RenameHistoryKind::FolderExisting};
    return {systemErrorStatus(error), RenameHistoryKind::FolderCreated};
}

std::optional<FileTime> TimeToWrite(int64_t seconds)
{
    return seconds != 0 ? std::optional<FileTime>(FileTime{seconds, 0}) : std::nullopt;
}

}  // namespace

MoveOrCopyResult CRenameRun::MoveOrCopyItem(const QByteArray& oldPath, const QByteArray& newPath, bool hasNewLocation,
                                            bool isFolder, bool allowFolderCreation, bool replaceTarget) const
{
    if (hasNewLocation && isFolder)
        return CreateFolderAt(newPath);
    if (hasNewLocation || allowFolderCreation)
        CreateFoldersOf(newPath);
    const ExistingTarget existing = replaceTarget ? ExistingTarget::Replace : ExistingTarget::Keep;
    if (hasNewLocation && m_settings.copyNotMove)
        return {copyFile(oldPath, newPath, existing), RenameHistoryKind::Copied};
    return {moveItem(oldPath, newPath, existing), RenameHistoryKind::Moved};
}

RENAMEHISTORY& CRenameRun::AppendRenameHistory(const QByteArray& oldPath, const QByteArray& newPath, bool isFolder,
                                               uint32_t attributes, int row, RenameHistoryKind kind)
{
    RENAMEHISTORY entry;
    entry.oldPath = oldPath;
    entry.newPath = newPath;
    entry.isFolder = isFolder;
    entry.attributes = attributes;
    entry.created = m_list.GetItemCreated(row);
    entry.modified = m_list.GetItemModified(row);
    entry.accessed = m_list.GetItemAccessed(row);
    entry.kind = kind;
    RenameHistoryList& history = m_host.UndoList();
    history.push_back(std::move(entry));
    return history.back();
}

AttributesAndTimesResult CRenameRun::ApplyAttributesAndTimes(int row, bool isFolder, const QByteArray& path,
                                                             uint32_t attributesBefore, int64_t takenDate,
                                                             RENAMEHISTORY* entry)
{
    AttributesAndTimesResult result;
    const bool timestamps = m_settings.applyTimestamps && AnyStampSetting(m_settings) && CanChangeItemTimes(isFolder);
    const bool attributes = m_settings.attributeChanges != 0 && m_settings.applyAttributes;
    if (!timestamps && !attributes)
        return result;
    QStringList failures;
    // Linux lets the owner set the times of a read-only file, so the read-only bit is not touched.
    if (timestamps) {
        FileTimes before;
        const PlatformStatus read = readFileTimes(path, before);
        if (!read.ok()) {
            failures.push_back(read.text);
        } else {
            const StampTimes current{before.created ? before.created->seconds : 0, before.modified.seconds,
                                     before.accessed.seconds};
            const StampTimes chosen =
                ChooseStampTimes(m_settings, current, takenDate, QDateTime::currentSecsSinceEpoch());
            if (chosen.created != 0)
                failures.push_back(QStringLiteral("The creation time cannot be changed on this system."));
            if (chosen.modified != 0 || chosen.accessed != 0) {
                const PlatformStatus written =
                    writeFileTimes(path, std::nullopt, TimeToWrite(chosen.accessed), TimeToWrite(chosen.modified));
                if (written.ok()) {
                    result.applied = true;
                    if (entry) {
                        entry->timesChanged = true;
                        entry->created = current.created;
                        entry->modified = current.modified;
                        entry->accessed = current.accessed;
                    }
                    if (chosen.modified != 0)
                        m_list.CommitItemModified(row, chosen.modified);
                    if (chosen.accessed != 0)
                        m_list.CommitItemAccessed(row, chosen.accessed);
                } else {
                    failures.push_back(written.text);
                }
            }
        }
    }
    if (attributes) {
        uint32_t newAttributes = CombineAttributeChanges(attributesBefore, m_settings.attributeChanges);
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
    result.failure = failures.join(u' ');
    return result;
}
