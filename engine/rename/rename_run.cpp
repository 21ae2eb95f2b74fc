#include "engine/rename/rename_run.h"

#include "app/core/registry_access.h"
#include "engine/rename/journal_question.h"
#include "engine/rename/run_pacing.h"
#include "engine/rename/run_scopes.h"
#include "filelist/model/list_mutex.h"
#include "filelist/model/shell_list_model.h"
#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"

#include <mutex>
#include <optional>
#include <utility>

namespace {

const QString kCanceled = QStringLiteral("Rename operation canceled.");

// The question asked when the names use a date that the run will not set.
QString AutoDateQuestion(const RenameSettings& settings)
{
    if (settings.autoDateMode <= 0)
        return {};
    switch (settings.autoDateSource) {
    case 1:
        return settings.created.mode == 0
                   ? QStringLiteral("警告：你已经使用了新的创建日期在你的文件名，但没有选择分配新创建日期。继续吗?")
                   : QString();
    case 3:
        return settings.modified.mode == 0
                   ? QStringLiteral("警告：你已经使用了新的修改日期在你的文件名，但没有选择分配新修改日期。继续吗?")
                   : QString();
    case 5:
        return settings.accessed.mode == 0 ? QStringLiteral(
                   "警告：你已经使用了新的访问日期在你的文件名，但没有选择分配一个新的访问日期。继续吗?")
                                           : QString();
    case 6:
        return settings.extractExifData
                   ? QString()
                   : QStringLiteral("警告：在文件名你已经使用日期拍摄日期，但没有选择提取 EXIF 数据。 继续吗?");
    default:
        return {};
    }
}

QString InvalidNamesText(bool allowFolderCreation)
{
    return QStringLiteral("一个或多个文件名包含无效字符。 Windows 文件名中的以下字符无效：")
           + (allowFolderCreation ? QStringLiteral("/:*?\"<>|") : QStringLiteral("/:*\\?\"<>|"));
}

bool IsSleepTestOn()
{
    QString value;
    return ReadRegistryString(QString::fromUtf16(kProfileKey), QStringLiteral("rename_sleep_test"), value);
}

// Empties a list of many rows' names from its end, serving the window's events meanwhile: freeing a million
// names at once would hold it. The room stays for the next run.
template <typename Item> void ReleaseServingEvents(std::vector<Item>& items, RunPacing& pacing)
{
    while (!items.empty()) {
        items.pop_back();
        pacing.ServeEvents();
    }
}

}  // namespace

CRenameRun::CRenameRun(IRenameHost& host, CShellListModel& list) : m_host(host), m_list(list)
{
}

CRenameRun::~CRenameRun() = default;

bool CRenameRun::CanChangeItemTimes(bool)
{
    return true;
}

QString CRenameRun::GetSystemErrorText(int error)
{
    return systemErrorText(error);
}

void CRenameRun::RunRename(bool preview, bool manual)
{
    if (m_busy)
        return;
    BusyScope busy(m_busy);
    m_settings = m_host.GetRenameSettings();
    if (m_manualAffected) {
        m_settings.anySelectedAffected = true;
        m_settings.affectedCount = 1;
    }
    m_processedCount = 0;

    bool creatingFolders = false;
    if (!PassChecks(preview, manual, creatingFolders))
        return;
    const bool sleepTest = IsSleepTestOn();

    m_host.UndoList().clear();
    if (m_list.GetSelectedCount() == 0)
        return;
    WaitCursorScope waitCursor(m_host);

    if (m_settings.autoDateSource == 7) {
        m_host.SetStatusMessage(QStringLiteral("刷新列表以更新时间戳信息..."));
        m_host.RefreshPreview();
    }
    m_host.SetStatusMessage(QStringLiteral("生成文件列表进行处理..."));
    QString location = m_settings.newLocation;
    if (!location.isEmpty() && !location.endsWith(u'\\') && !location.endsWith(u'/'))
        location.append(u'/');
    location.replace(u'\\', u'/');
    // Row commands that reorder or remove rows, and the preview, try this lock and do nothing while the
    // run holds it: the window's events are served from the collecting of the pairs on.
    std::unique_lock<std::mutex> rowsLock(g_listMutex, std::try_to_lock);
    if (!rowsLock.owns_lock()) {
        m_host.SetStatusMessage(kCanceled);
        return;
    }
    // A key still held from the command is waited out before any event is served, so that a press
    // while the pairs are collected ends the walk after its first item.
    std::optional<KeyReleaseGuard> altGuard;
    std::optional<KeyReleaseGuard> escapeGuard;
    if (!preview) {
        altGuard.emplace(m_host.KeyState(), CancelKey::Alt);
        escapeGuard.emplace(m_host.KeyState(), CancelKey::Escape);
    }
    if (preview) {
        bool locationFlag = false;
        std::vector<RENAMEPAIR> pairs = CollectRenamePairs(NameBytes(location), locationFlag);
        rowsLock.unlock();
        m_host.SetStatusMessage(QString());
        const bool accepted = ShowPreviewDialog(pairs, m_settings.subfoldersListed, locationFlag);
        RunPacing pacing(m_host, QString());
        ReleaseServingEvents(pairs, pacing);
        if (accepted)
            m_host.PostCommand(kCommandRename);
        return;
    }
    const std::vector<PlannedRow>& planned = CollectPlannedRows();
    m_sleepAfterItems = sleepTest;
    RunWalk(planned, NameBytes(location), manual, creatingFolders, std::move(rowsLock));
    m_planned.clear();
}

bool CRenameRun::PassChecks(bool preview, bool manual, bool& creatingFolders)
{
    if (!preview) {
        const QString question = AutoDateQuestion(m_settings);
        if (!question.isEmpty() && !m_host.AskYesNo(question, MessageIcon::Warning)) {
            m_host.SetStatusMessage(kCanceled);
            return false;
        }
        if (const QString journal = RunWithoutJournalQuestion(m_list, m_settings.newLocation, m_settings.copyNotMove);
            !journal.isEmpty() && !m_host.AskYesNo(journal, MessageIcon::Warning)) {
            m_host.SetStatusMessage(kCanceled);
            return false;
        }
        if (m_settings.overwriteTargetFiles
            && !m_host.AskYesNo(
                QStringLiteral("选项“覆盖/删除现有文件”当前设置。此选项指示 Quillmark "
                               "覆盖和/或重命名，如果有必要在删除具有相同名称的现有文件。请谨慎使用。请阅读"
                               "更多信息，帮助文件。\n\n你想继续吗?"),
                MessageIcon::Warning)) {
            m_host.SetStatusMessage(kCanceled);
            return false;
        }
    }
    m_host.SetStatusMessage(QString());
    bool subPath = false;
    const std::optional<bool> invalid = CheckSelectedNewNames(subPath, preview);
    if (!invalid) {
        m_host.SetStatusMessage(kCanceled);
        return false;
    }
    if (*invalid) {
        m_host.ShowMessage(InvalidNamesText(m_settings.allowFolderCreation), MessageIcon::Warning);
        if (!preview)
            return false;
    } else if (!preview && m_settings.allowFolderCreation && subPath) {
        if (!m_host.AskYesNo(
                QStringLiteral("将在重命名操作和文件重新组织的过程中创建新文件夹，请参阅“重命名标准以创建新文件夹”"
                               "中的“允许使用'\\'选项。\n\n你想继续吗?"),
                MessageIcon::Warning)) {
            m_host.SetStatusMessage(kCanceled);
            return false;
        }
        creatingFolders = true;
    }
    if (m_settings.scriptError || (!preview && m_settings.skipScripts)) {
        m_host.ShowMessage(QStringLiteral("有一个或多个 Javascript 错误。在继续进行重命名之前，请修正错误。"),
                           MessageIcon::Warning);
        return false;
    }
    if (!m_settings.anySelectedAffected || m_list.GetSelectedCount() == 0) {
        m_host.ShowMessage(QStringLiteral("没有选择的项目需要重新命名。"), MessageIcon::Warning);
        return false;
    }
    if (!preview && !manual) {
        bool previewPressed = false;
        if (ConfirmRename(m_settings.affectedCount, previewPressed)) {
            if (previewPressed)
                m_host.PostCommand(kCommandPreview);
            else
                m_host.SetStatusMessage(QStringLiteral("重命名操作已取消"));
            return false;
        }
    }
    return true;
}

std::optional<bool> CRenameRun::CheckSelectedNewNames(bool& subPath, bool serveEvents)
{
    // A rename serves no event before it has taken its key guards, which come after its questions.
    if (!serveEvents)
        return m_list.CheckSelectedNewNames(subPath, [] {});
    // A million rows take a while: the window goes on meanwhile, the rows held as the run holds them.
    const std::unique_lock<std::mutex> rowsLock(g_listMutex, std::try_to_lock);
    if (!rowsLock.owns_lock())
        return std::nullopt;
    RunPacing pacing(m_host, QString());
    return m_list.CheckSelectedNewNames(subPath, [&pacing] { pacing.ServeEvents(); });
}

bool CRenameRun::ConfirmRename(int64_t count, bool& previewPressed)
{
    previewPressed = false;
    if (!m_settings.displayWarningMessage)
        return false;
    QString text = QStringLiteral("%1 文件和/或文件夹即将被处理。").arg(count);
    const bool attributes = m_settings.attributeChanges != 0 && m_settings.applyAttributes;
    const bool timestamps = m_settings.applyTimestamps;
    if (attributes
        || (timestamps
            && (m_settings.created.mode != 0 || m_settings.modified.mode != 0 || m_settings.accessed.mode != 0))) {
        text += QStringLiteral("\n\nYou have also chosen to update ");
        if (attributes)
            text += QStringLiteral("file attributes, ");
        if (timestamps && m_settings.created.mode != 0)
            text += QStringLiteral("created dates, ");
        if (timestamps && m_settings.modified.mode != 0)
            text += QStringLiteral("modified dates, ");
        if (timestamps && m_settings.accessed.mode != 0)
            text += QStringLiteral("last accessed dates, ");
        text.chop(2);
        text += u'.';
    }
    bool showAgain = true;
    switch (m_host.ShowWarnRename(text, showAgain)) {
    case WarnRenameResult::Ok:
        m_settings.displayWarningMessage = showAgain;
        m_host.StoreDisplayWarningMessage(showAgain);
        return false;
    case WarnRenameResult::Preview:
        previewPressed = true;
        return true;
    case WarnRenameResult::Cancel:
        break;
    }
    return true;
}

const std::vector<PlannedRow>& CRenameRun::CollectPlannedRows()
{
    std::vector<PlannedRow>& planned = m_planned;
    planned.clear();
    planned.reserve(size_t(m_list.GetSelectedCount()));
    // A hundred thousand rows take a while: the window goes on meanwhile, with the selection as it was.
    RunPacing pacing(m_host, QString());
    // Row by row rather than a list of every selected row made first, which at a million rows holds the window.
    for (int row = m_list.GetNextSelectedRow(-1); row >= 0; row = m_list.GetNextSelectedRow(row)) {
        pacing.ServeEvents();
        if (m_list.IsItemChanged(row))
            planned.push_back({row, m_list.GetItemNewName(row), m_list.GetItemNewLocation(row)});
    }
    return planned;
}

std::vector<RENAMEPAIR> CRenameRun::CollectRenamePairs(const QByteArray& newLocation, bool& locationFlag)
{
    const std::vector<PlannedRow>& planned = CollectPlannedRows();
    std::vector<RENAMEPAIR> pairs;
    pairs.reserve(planned.size());
    RenamePairReader reader(m_list, newLocation);
    // As many pairs as rows take a while too: the window goes on meanwhile, the rows held as they were.
    RunPacing pacing(m_host, QString());
    for (const PlannedRow& row : planned) {
        pacing.ServeEvents();
        if (RENAMEPAIR pair; reader.Read(row, pair))
            pairs.push_back(std::move(pair));
    }
    locationFlag = reader.AnyNewLocation();
    ReleaseServingEvents(m_planned, pacing);
    return pairs;
}
