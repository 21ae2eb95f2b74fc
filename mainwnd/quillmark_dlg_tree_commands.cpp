#include "quillmark_dlg.h"

#include "criteria_group_box.h"
#include "criteria_panels.h"
#include "list_command_ids.h"

#include "app/core/clipboard_text.h"
#include "app/core/desktop_services.h"
#include "engine/text/path_parts.h"
#include "filelist/contextmenu/shell_context_menu.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/tree/tree_namespace.h"
#include "mainwnd/dialogs/text_field_dialogs.h"
#include "platform/profile_store.h"
#include "ui/extended_message_box.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>

#include <mutex>
#include <utility>

namespace {

// Taken without waiting, so that a second request arriving while the first pumps events is dropped.
std::mutex g_deferredPathMutex;

}  // namespace

void CQuillmarkDlg::OnRefreshFiles()
{
    // Subfolders made or removed outside the program show in the tree again.
    m_tree->RefreshChildren(m_tree->GetSelectedItem());
    RefreshFileList();
}

void CQuillmarkDlg::OnRefreshFolders()
{
    const bool notifications = m_notificationsEnabled;
    m_notificationsEnabled = false;
    m_tree->Refresh();
    m_notificationsEnabled = notifications;
    RefreshFileList();
}

void CQuillmarkDlg::OnUpOneFolder()
{
    const QString parent = GetParentFolder(m_tree->SelectedPath());
    if (parent.isEmpty())
        return;
    m_tree->SelectItem(m_tree->ExpandToPath(parent));
    SetStatusMessage(QStringLiteral("Moved up to parent folder: ") + parent);
}

void CQuillmarkDlg::OnFolderUpButton()
{
    const QString parent = GetParentFolder(QDir::cleanPath(m_pathBox->text().trimmed()));
    if (!parent.isEmpty())
        m_tree->SelectItem(m_tree->SelectPath(parent));
}

void CQuillmarkDlg::OnJumpToPath()
{
    CJumpToPath dialog(this);
    dialog.SetPath(m_tree->SelectedPath());
    if (dialog.exec() != QDialog::Accepted) {
        SetStatusMessage(QStringLiteral("跳转到路径被取消"));
        return;
    }
    const QString path = QDir::cleanPath(dialog.GetPath().trimmed());
    if (SelectExistingFolder(path))
        SetStatusMessage(QStringLiteral("Jumped to ") + path);
}

int CQuillmarkDlg::OnGoToTypedPath()
{
    SelectExistingFolder(QDir::cleanPath(m_pathBox->text().trimmed()));
    return 1;
}

bool CQuillmarkDlg::SelectExistingFolder(const QString& path)
{
    // Asked off the window's thread: the path may be on a share that no longer answers.
    const std::optional<PathFacts> info = ReadPathFacts(path);
    if (!info) {
        SetStatusMessage(QStringLiteral("跳转到路径被取消"));
        return false;
    }
    const QString folder = info->file ? GetParentFolder(path) : path;
    // Reading the tree's folders again may move its current item for a moment; only the end counts.
    const bool notifications = m_notificationsEnabled;
    m_notificationsEnabled = false;
    const QModelIndex item = path.isEmpty() || !info->exists ? QModelIndex() : m_tree->ExpandToPath(folder);
    m_notificationsEnabled = notifications;
    if (m_tree->SearchCancelled()) {
        SetStatusMessage(QStringLiteral("跳转到路径被取消"));
        return false;
    }
    if (!item.isValid()) {
        // Listing a folder above it instead would let the person rename the wrong files.
        MessageBoxFor(QStringLiteral("找不到文件夹: ") + path, kMbOk | kMbIconWarning);
        return false;
    }
    m_tree->SelectItem(item);
    if (m_tree->SelectedPath() != m_pathBox->text())
        m_pathBox->setText(m_tree->SelectedPath());
    return true;
}

void CQuillmarkDlg::OnTreeContextMenu(int x, int y)
{
    m_contextPath.clear();
    const QModelIndex item = m_tree->ItemAt(x, y);
    if (!item.isValid())
        return;
    // Only the look moves to the clicked item: the listed folder stays.
    m_tree->ShowSelectedLook(item);
    m_contextPath = m_tree->GetItemPath(item);

    QMenu copyMenu(QStringLiteral("剪贴板复制"));
    copyMenu.setObjectName(QStringLiteral("TREELIST"));
    copyMenu.addAction(QStringLiteral("路径名(&P)"))->setData(kCommandCopyContextPath);
    copyMenu.addAction(QStringLiteral("路径名，并粘贴到当前位置 (13)(&A)"))->setData(kCommandContextPathToLocation);
    CShellContextMenu shellMenu;
    // Every item of the tree is a folder: asking the disk again would wait on a share that stopped.
    if (!m_contextPath.isEmpty())
        shellMenu.SetListedObjects({{m_contextPath, true}});
    shellMenu.SetRemoveText(QStringLiteral("此处Quillmark(&B)"));
    QMenu* popup = shellMenu.GetMenu();
    popup->addMenu(&copyMenu);
    popup->addSeparator();
    const QRect text = m_tree->ItemTextRect(item);
    const QPoint at = m_tree->viewport()->mapToGlobal(QPoint(text.right(), text.top()));
    const int command = shellMenu.ShowContextMenu(this, at.x(), at.y());
    m_tree->ShowSelectedLook(QModelIndex());
    popup->removeAction(copyMenu.menuAction());
    ForgetTrashedItems(shellMenu.GetTrashedPaths());
    if (command != 0)
        OnListTreeCommand(command);
}

bool CQuillmarkDlg::CopyContextPathToClipboard()
{
    return !m_contextPath.isEmpty() && CopyPathsToClipboard({m_contextPath});
}

void CQuillmarkDlg::OnContextPathToNewLocation()
{
    if (m_contextPath.isEmpty())
        return;
    m_panels->Edit(kEditNewLocation)->setText(m_contextPath);
    SaveCriteria();
    OnCriteriaGroupChanged(kGroupNewLocation);
}

void CQuillmarkDlg::SelectFolderInTree(const QString& path, bool walkUp)
{
    if (IsNetworkPath(path)) {
        // A share may take long to answer: it is listed once the window is up.
        m_deferredNetworkPath = path;
        QMetaObject::invokeMethod(this, &CQuillmarkDlg::OnOpenDeferredPath, Qt::QueuedConnection);
        return;
    }
    m_tree->SelectItem(walkUp ? m_tree->SelectPath(path) : m_tree->ExpandToPath(path));
}

void CQuillmarkDlg::OnOpenDeferredPath()
{
    const std::unique_lock<std::mutex> lock(g_deferredPathMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_deferredNetworkPath.isEmpty())
        return;
    // On the listing thread, as any listing: a share that stopped answering holds only that thread,
    // and Escape gives the listing up.
    const QString folder = std::exchange(m_deferredNetworkPath, QString());
    ListFolder(folder);
    m_profile.writeString(QStringLiteral("Settings"), QStringLiteral("last_path_selected"), folder);
}
