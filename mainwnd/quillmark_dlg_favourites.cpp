#include "quillmark_dlg.h"

#include "main_menu.h"
#include "own_files_at_start.h"
#include "window_control_ids.h"

#include "app/core/user_folders.h"
#include "app/favourites/favourites_load.h"
#include "app/pairs/rename_pairs_import.h"
#include "app/pairs/rename_pairs_window.h"
#include "engine/text/path_parts.h"
#include "filelist/cancellable_wait.h"
#include "filelist/guarded_file_dialog.h"
#include "filelist/model/row_disposal.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/dialogs/table_grid_dialogs.h"
#include "platform/dialog_path.h"
#include "platform/profile_store.h"
#include "platform/recent_file_list.h"
#include "ui/extended_message_box.h"
#include "ui/xhtml_static_qmk.h"

#include <QFileInfo>
#include <QMenu>

#include <utility>

namespace {

constexpr int kRecentFavouriteCount = 8;
// A pairs file that answers within this is read without a nested wait; kept short, as the close of the file
// dialog before it and the events served after it fall in the same turn of the window.
constexpr int kPairsQuickAnswerMs = 5;
const QString kFavouritesExtension = QStringLiteral("qmk");

// A filter of the form "name (*.a)|*.a|other (*.b)|*.b||" as the file dialog takes it.
QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList names;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        names << parts[i];
    return names.join(QStringLiteral(";;"));
}

// What the pairs import asks of the window.
class PairsImportWindow : public RenamePairsWindow {
public:
    explicit PairsImportWindow(CQuillmarkDlg& window) : m_window(window) { }

    std::optional<QString> ChooseRenamePairsFile(const QString& initialFile) override
    {
        const QString path = NameTextOfDialogPath(GuardedFileDialog::GetOpenFileName(
            &m_window, QString(), initialFile, QtFileFilter(RenamePairsFileFilter())));
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
    void SetStatusText(const QString& text) override { m_window.SetStatusMessage(text); }
    void ShowError(const QString& message) override { m_window.ShowError(message); }
    void UpdatePairsImportedLabel() override { m_window.UpdatePairsImportedLabel(); }
    void PreviewInSteps(const QString& statusAtEnd) override { m_window.PreviewInSteps(statusAtEnd); }
    void DisposePairsAside(ImportedRenamePairs pairs) override { DisposeAside(std::move(pairs)); }
    bool WaitForPairsFile(const std::function<void()>& step) override
    {
        std::function<bool()> work = [step] {
            step();
            return true;
        };
        // A long pairs file takes longer to read than a frame lasts: the window goes on painting meanwhile.
        return WaitCancellable(std::move(work), kPairsQuickAnswerMs).has_value();
    }

private:
    CQuillmarkDlg& m_window;
};

RecentFileList LoadRecentFavourites(const ProfileStore& profile)
{
    RecentFileList recent(kRecentFavouriteCount);
    recent.load(profile);
    return recent;
}

}  // namespace

QString CQuillmarkDlg::ChooseFavouriteFile(bool save)
{
    const QString initial = m_preferences.favouritePath.isEmpty() ? GetUserDataFolder() + QStringLiteral("file.qmk")
                                                                  : m_preferences.favouritePath;
    GuardedFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FavouritesFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(kFavouritesExtension);
    dialog.setNameFilter(QStringLiteral("Quillmark Favourites (*.%1)").arg(kFavouritesExtension));
    // The favourites' folder, as any of the program's own, is waited for only a moment.
    if (!dialog.StartAt(initial, kOwnFileAnswerMs) || dialog.exec() != QDialog::Accepted)
        return QString();
    return NameTextOfDialogPath(dialog.selectedFiles().value(0));
}

void CQuillmarkDlg::OnFavouriteNew()
{
    m_preferences.favouritePath.clear();
    m_favouriteUnread = false;
    LoadFavourites(QString(), true);
}

void CQuillmarkDlg::OnFavouriteOpen()
{
    const QString path = ChooseFavouriteFile(false);
    if (path.isEmpty()) {
        SetStatusMessage(QStringLiteral("打开收藏已取消"));
        return;
    }
    LoadFavourites(path, true);
    SetStatusMessage(QStringLiteral("Favourite ") + GetFileNamePart(path) + QStringLiteral(" opened"));
}

void CQuillmarkDlg::OnFavouriteSave()
{
    const QString path = m_preferences.favouritePath;
    if (path.isEmpty()) {
        OnFavouriteSaveAs();
        return;
    }
    if (!SaveFavourites(*this, m_preferences, path))
        return;
    m_favouriteUnread = false;
    SetStatusMessage(QStringLiteral("收藏 ") + GetFileNamePart(path) + QStringLiteral(" saved"));
}

void CQuillmarkDlg::OnFavouriteSaveAs()
{
    const QString path = ChooseFavouriteFile(true);
    if (path.isEmpty()) {
        SetStatusMessage(QStringLiteral("新收藏被取消"));
        return;
    }
    m_preferences.favouritePath = path;
    m_favouriteUnread = false;
    if (!SaveFavourites(*this, m_preferences, path))
        return;
    SetStatusMessage(QStringLiteral("新收藏 ") + GetFileNamePart(path) + QStringLiteral(" saved"));
}

void CQuillmarkDlg::OnRevertFavourite()
{
    LoadFavourites(m_preferences.favouritePath, true);
    SetStatusMessage(QStringLiteral("Favourite reverted to saved state"));
}

void CQuillmarkDlg::OnOpenFavouriteMessage(const QString& path)
{
    LoadFavourites(path, true);
    SetStatusMessage(QStringLiteral("Favourite ") + path.left(path.size() - 4) + QStringLiteral(" opened"));
}

void CQuillmarkDlg::OnRecentFile(int index)
{
    RecentFileList recent = LoadRecentFavourites(m_profile);
    const QString path = recent.entries().value(index);
    if (path.isEmpty())
        return;
    const std::optional<PathFacts> facts = ReadPathFacts(path);
    if (!facts)
        return;
    // A file gone since it was used would reset every criterion: say so and forget it instead.
    if (!facts->file) {
        ShowError(QStringLiteral("找不到文件 ") + path);
        recent.remove(index);
        recent.save(m_profile);
        return;
    }
    OnOpenFavouriteMessage(path);
}

void AddRecentFavourite(ProfileStore& profile, const QString& path)
{
    RecentFileList recent = LoadRecentFavourites(profile);
    recent.add(path);
    recent.save(profile);
}

void CQuillmarkDlg::AddRecentFile(const QString& path)
{
    AddRecentFavourite(m_profile, path);
}

void CQuillmarkDlg::FillRecentFavouritesMenu()
{
    m_menu->FillRecentFiles(LoadRecentFavourites(m_profile).entries());
}

// Imported rename pairs.

void CQuillmarkDlg::OnImportRenamePairs()
{
    PairsImportWindow window(*this);
    ImportRenamePairs(window, m_preferences, m_criteria.renamePairs);
}

void CQuillmarkDlg::OnViewRenamePairs()
{
    CRenamePairsDlg dialog(this);
    dialog.LoadPairs(m_criteria.renamePairs);
    dialog.exec();
}

void CQuillmarkDlg::OnClearRenamePairs()
{
    // Hundreds of thousands of pairs take the allocator longer than a frame lasts.
    DisposeAside(std::exchange(m_criteria.renamePairs, ImportedRenamePairs()));
    UpdatePairsImportedLabel();
    MessageBoxFor(QStringLiteral("导入双的数据已被删除。"), kMbOk | kMbIconInformation);
    PostRecomputeNames();
}

void CQuillmarkDlg::UpdatePairsImportedLabel()
{
    // The label shares its place with the first-run hint, which stays until pairs take the label over.
    static const QString pairsText = QStringLiteral("<b>重命名双导入</b>");
    const bool pairs = !m_criteria.renamePairs.newNames.isEmpty();
    const bool showsPairs = m_hintLabel->HtmlText() == pairsText;
    if (pairs && !(showsPairs && m_hintLabel->isVisible()))
        ShowHintLabel(pairsText);
    else if (!pairs && showsPairs)
        m_hintLabel->hide();
    m_hintLabel->setCursor(pairs ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
