#include "engine/rename/rename_walk.h"

#include "app/core/activity_log.h"
#include "engine/rename/rename_run.h"
#include "engine/text/path_parts.h"
#include "filelist/model/new_name_rules.h"
#include "filelist/model/shell_list_model.h"
#include "platform/file_attributes.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/system_error_text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr qint64 kPumpIntervalMs = 5;

QString Shown(const QByteArray& path)
{
    return QFile::decodeName(path);
}

QByteArray NativeName(const QString& newName)
{
    return QFile::encodeName(QString(newName).replace(u'\\', u'/'));
}

bool DifferOnlyInCase(const QByteArray& a, const QByteArray& b)
{
    return QString::compare(Shown(a), Shown(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString RenamingStatusText()
{
    return QStringLiteral("重命名文件和文件夹，请稍候... 按 ESC 或 ALT 取消。");
}

RenameWalk::RenameWalk(CRenameRun& run, std::vector<RENAMEPAIR>& pairs, CActivityLog& log)
    : m_run(run), m_pairs(pairs), m_log(log)
{
}

RenameWalk::End RenameWalk::Run()
{
    const RenameSettings& settings = m_run.m_settings;
    if (settings.overwriteTargetFiles)
        NoteSources();
    m_run.m_host.UndoList().reserve(m_pairs.size());
    const int count = int(m_pairs.size());
    const int step = settings.reverseOrder ? -1 : 1;
    const QString renamingText = RenamingStatusText();
    QElapsedTimer sincePump;
    for (int index = settings.reverseOrder ? count - 1 : 0; index >= 0 && index < count; index += step) {
        if (!ProcessPair(m_pairs[size_t(index)]))
            return End::CancelledInPrompt;
        m_run.m_host.UpdateProgress(renamingText);
        if (m_run.m_sleepAfterItems)
            QThread::msleep(3000);
        // Input that arrived during the item is served first, so a key pressed meanwhile ends the walk
        // now. A pump costs about what a rename does, so fast items share one every few milliseconds,
        // which keeps the window as responsive as a pump per item would.
        if (!sincePump.isValid() || sincePump.elapsed() >= kPumpIntervalMs) {
            m_run.m_host.PumpMessages();
            sincePump.start();
        }
        if (CheckCancelKeys())
            return End::CancelledByKey;
        m_run.m_host.SetWaitCursor(true);
    }
    return End::Finished;
}

bool RenameWalk::CheckCancelKeys()
{
    IRenameHost& host = m_run.m_host;
    IKeyState& keys = host.KeyState();
    const bool alt = keys.TakeKeyPress(CancelKey::Alt) || keys.IsKeyDown(CancelKey::Alt);
    const bool escape = keys.TakeKeyPress(CancelKey::Escape) || keys.IsKeyDown(CancelKey::Escape);
    const bool closing = host.IsCloseRequested();
    if (!alt && !escape && !closing)
        return false;
    if (!closing)
        host.ShowMessage(QStringLiteral("重命名取消。"), MessageIcon::None);
    m_log.WriteLine(QStringLiteral("Renaming Canceled."));
    return true;
}

bool RenameWalk::ProcessPair(RENAMEPAIR& pair)
{
    const RenameSettings& settings = m_run.m_settings;
    pair.sourceFolder = m_renamedFolders.Resolve(pair.sourceFolder);
    pair.targetFolder = m_renamedFolders.Resolve(pair.targetFolder);
    const QByteArray oldPath = pair.sourceFolder + pair.oldName;
    ForgetSource(oldPath);
    // The attributes on disk matter only to an attribute change; otherwise the row's serve the history.
    uint32_t attributes = m_run.m_list.GetItemAttributes(pair.row);
    if (settings.applyAttributes && settings.attributeChanges != 0)
        readFileAttributes(oldPath, attributes);

    // The list refuses such names already; this keeps one that slipped through off the disk.
    if (CheckNewName(pair.newName, settings.allowFolderCreation).invalid)
        return Failed(pair, oldPath, pair.targetFolder + NativeName(pair.newName), systemErrorStatus(EINVAL));

    QByteArray newName = NativeName(pair.newName);
    QByteArray newPath = pair.targetFolder + newName;
    if (oldPath == newPath) {
        ApplyOnly(pair, oldPath, attributes);
        return true;
    }
    // A rename that only changes letter case never replaces anything.
    const bool replace = settings.overwriteTargetFiles && !pair.isFolder && !DifferOnlyInCase(oldPath, newPath);
    MoveOrCopyResult result = Attempt(pair, oldPath, newPath, replace);
    bool nameChanged = false;
    if (isNameConflict(result.status) && settings.preventDuplicates) {
        const QString base = GetNameWithoutExtension(pair.newName);
        const QString extension = GetExtension(pair.newName);
        for (int k = 1; k <= 99 && isNameConflict(result.status); ++k) {
            const QString candidate = base + u'_' + QString::number(k) + extension;
            newName = NativeName(candidate);
            newPath = pair.targetFolder + newName;
            result = Attempt(pair, oldPath, newPath, replace);
            if (result.status.ok()) {
                pair.newName = candidate;
                nameChanged = true;
            }
        }
    }
    if (!result.status.ok())
        return Failed(pair, oldPath, newPath, result.status);
    Succeeded(pair, oldPath, newPath, newName, attributes, result.kind, nameChanged);
    return true;
}

MoveOrCopyResult RenameWalk::Attempt(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                                     bool replace)
{
    // Replacing an item that a later pair still has to move (a chain or a swap), or one that an earlier
    // pair just put there, would lose it.
    if (replace && IsHeldForThisRun(newPath))
        return {systemErrorStatus(EEXIST), RenameHistoryKind::Moved};
    return m_run.MoveOrCopyItem(oldPath, newPath, pair.hasNewLocation, pair.isFolder,
                                m_run.m_settings.allowFolderCreation, replace);
}

void RenameWalk::ApplyOnly(RENAMEPAIR& pair, const QByteArray& oldPath, uint32_t attributes)
{
    RENAMEHISTORY& entry = m_run.AppendRenameHistory(oldPath, QByteArray(), pair.isFolder, attributes, pair.row,
                                                     RenameHistoryKind::AttributesOnly);
    const AttributesAndTimesResult applied =
        m_run.ApplyAttributesAndTimes(pair.row, pair.isFolder, oldPath, attributes, pair.takenDate, &entry);
    if (applied.applied)
        ++m_run.m_processedCount;
    ReportApplyFailure(pair, oldPath, applied.failure);
}

void RenameWalk::Succeeded(RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                           const QByteArray& newName, uint32_t attributes, RenameHistoryKind kind, bool nameChanged)
{
    CShellListModel& list = m_run.m_list;
    RENAMEHISTORY& entry = m_run.AppendRenameHistory(oldPath, newPath, pair.isFolder, attributes, pair.row, kind);
    if (m_run.m_settings.overwriteTargetFiles)
        NoteProducedTarget(newPath);
    if (m_log.IsOpen())
        m_log.WriteLine(QStringLiteral("Renamed \"%1\" to \"%2\"").arg(Shown(oldPath), Shown(newPath)));
    const AttributesAndTimesResult applied =
        m_run.ApplyAttributesAndTimes(pair.row, pair.isFolder, newPath, attributes, pair.takenDate, &entry);
    ++m_run.m_processedCount;
    ++m_renamed;
    if (m_run.m_processedCount % 5 == 0) {
        const QString text = QStringLiteral("已处理 %1 文件...").arg(m_run.m_processedCount);
        m_run.m_host.SetStatusMessage(text);
        m_run.m_host.SetProgressText(text);
    }
    if (!pair.hasNewLocation) {
        list.SetItemName(pair.row, pair.newName, newName);
        list.SetItemStatus(pair.row, ItemStatusDone, QStringLiteral("OK"));
        if (nameChanged)
            list.SetItemNewName(pair.row, pair.newName);
    }
    ReportApplyFailure(pair, newPath, applied.failure);
    if (pair.isFolder) {
        m_folderRenamed = true;
        if (kind == RenameHistoryKind::Moved)
            m_renamedFolders.Add(oldPath, newPath);
    }
}

bool RenameWalk::Failed(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                        const PlatformStatus& status)
{
    ++m_errors;
    QString message = QStringLiteral("Item '") + Shown(oldPath) + QStringLiteral("' could not be renamed.");
    if (isNameConflict(status))
        message += QStringLiteral("\nTarget item '") + Shown(newPath) +
                   QStringLiteral("' already exists. To prevent duplicate names, enable the option 'Prevent Duplicates'.");
    else
        message += QStringLiteral("\nError: ") + status.text;
    message += QStringLiteral("\n\nIgnore this error and continue processing?");
    m_log.WriteLine(message);
    m_run.m_list.SetItemStatus(pair.row, ItemStatusFailed, QStringLiteral("错误 ") + status.text);
    if (m_ignoreAll)
        return true;
    switch (m_run.m_host.AskErrorPrompt(message)) {
    case ErrorPromptAnswer::Cancel:
        m_log.WriteLine(QStringLiteral("Renaming Canceled."));
        return false;
    case ErrorPromptAnswer::IgnoreAll:
        m_ignoreAll = true;
        break;
    case ErrorPromptAnswer::Ignore:
        break;
    }
    return true;
}

void RenameWalk::ReportApplyFailure(const RENAMEPAIR& pair, const QByteArray& path, const QString& failure)
{
    if (failure.isEmpty())
        return;
    ++m_errors;
    m_log.WriteLine(QStringLiteral("Attributes or timestamps of '") + Shown(path) +
                    QStringLiteral("' could not be changed.\nError: ") + failure);
    m_run.m_list.SetItemStatus(pair.row, ItemStatusFailed, QStringLiteral("错误 ") + failure);
}

void RenameWalk::NoteSources()
{
    for (const RENAMEPAIR& pair : m_pairs) {
        struct stat info {};
        if (::lstat((pair.sourceFolder + pair.oldName).constData(), &info) == 0)
            ++m_unprocessedSources[{uint64_t(info.st_dev), uint64_t(info.st_ino)}];
    }
}

void RenameWalk::ForgetSource(const QByteArray& path)
{
    struct stat info {};
    if (m_unprocessedSources.empty() || ::lstat(path.constData(), &info) != 0)
        return;
    const auto found = m_unprocessedSources.find({uint64_t(info.st_dev), uint64_t(info.st_ino)});
    if (found != m_unprocessedSources.end() && --found->second == 0)
        m_unprocessedSources.erase(found);
}

void RenameWalk::NoteProducedTarget(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0)
        ++m_producedTargets[{uint64_t(info.st_dev), uint64_t(info.st_ino)}];
}

bool RenameWalk::IsHeldForThisRun(const QByteArray& path) const
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    const FileIdentity identity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
    return m_unprocessedSources.count(identity) != 0 || m_producedTargets.count(identity) != 0;
}
