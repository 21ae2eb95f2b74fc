/*
 * Builds a popup for a set of paths: the caller's own actions, plus open, open-with, copy-path and
 * trash commands. It then runs the chosen built-in command or returns the caller's own command
 * number. SetObjects or SetListedObjects must run first: they fill m_items and take the menu's
 * MIME type from the first item whose parent resolves. AddShellItems refills m_applications on
 * each showing, and RunShellCommand indexes that same list with the chosen command.
 */
#include "shell_context_menu.h"

#include "desktop_applications.h"

#include "app/core/clipboard_text.h"
#include "app/core/desktop_services.h"
#include "filelist/cancellable_wait.h"
#include "platform/fileops/trash_item.h"
#include "platform/name_bytes.h"

#include <QAction>
#include <QMenu>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace {

constexpr int kCommandOpen = 1;
constexpr int kCommandCopyPath = 2;
constexpr int kCommandTrash = 3;
// Application commands are this number plus the application's index in m_applications.
constexpr int kFirstApplicationCommand = 100;

QAction* AddCommand(QMenu& menu, const QString& text, int command)
{
    QAction* action = menu.addAction(text);
    action->setData(command);
    return action;
}

// By name only: a type is never worth opening a file (it may be a FIFO).
QString MimeTypeOf(const QString& path, bool isFolder)
{
    static const QMimeDatabase types;
    if (isFolder)
        return QStringLiteral("inode/directory");
    return types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

bool IsFolderOnDisk(const QString& path)
{
    struct stat info { };
    // stat follows symbolic links, so a link to a folder counts as a folder; a failed stat counts
    // as not a folder.
    return ::stat(NameBytes(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

CShellPidl ParentOf(const CShellPidl& absolute)
{
    CShellPidl parent;
    parent.SetParent(absolute.Get());
    return parent;
}

}  // namespace

CShellContextMenu::CShellContextMenu() = default;

CShellContextMenu::~CShellContextMenu() = default;

void CShellContextMenu::SetObjects(const QString& path)
{
    SetObjects(QStringList {path});
}

void CShellContextMenu::SetObjects(const QStringList& paths)
{
    ClearObjects();
    for (const QString& path : paths) {
        const CShellPidl absolute = PathToPidl(path);
        if (absolute.IsNull())
            continue;
        // Only the first path whose parent resolves sets the parent and the MIME type for the
        // whole menu. Paths before it whose parent fails are dropped, while later ones are kept.
        if (!m_parent.IsValid()) {
            m_parent = ShellFolderRef::FromAbsolute(ParentOf(absolute).Get());
            if (!m_parent.IsValid())
                continue;
            m_mimeType = MimeTypeOf(path, IsFolderOnDisk(path));
        }
        // Whole paths: with subfolders listed the selected rows come from several folders, and a
        // name joined to the first one's folder would be another item, or none.
        m_items.push_back(absolute);
    }
}

void CShellContextMenu::SetListedObjects(const std::vector<ListedObject>& objects)
{
    ClearObjects();
    for (const ListedObject& object : objects) {
        const CShellPidl absolute = ComposePathPidl(NameBytes(object.path));
        if (absolute.IsNull())
            continue;
        if (!m_parent.IsValid()) {
            // Unlike SetObjects, this keeps the item even when the parent is not valid; the next
            // object then tries again, and its type replaces this one.
            m_parent = ShellFolderRef::FromListed(ParentOf(absolute));
            m_mimeType = MimeTypeOf(object.path, object.isFolder);
        }
        m_items.push_back(absolute);
    }
}

void CShellContextMenu::ClearObjects()
{
    m_parent = ShellFolderRef();
    m_items.clear();
    m_mimeType.clear();
}

void CShellContextMenu::SetRemoveText(const QString& text)
{
    m_removeText = text;
}

QMenu* CShellContextMenu::GetMenu()
{
    // The menu is created on first use and kept across showings, so actions the caller adds remain
    // between them.
    if (!m_menu)
        m_menu = std::make_unique<QMenu>();
    return m_menu.get();
}

QStringList CShellContextMenu::GetPaths() const
{
    QStringList paths;
    for (const CShellPidl& item : m_items)
        paths << item.GetPath();
    return paths;
}

std::vector<QAction*> CShellContextMenu::AddShellItems(QMenu& menu)
{
    std::vector<QAction*> added;
    added.push_back(AddCommand(menu, QStringLiteral("打开(&O)"), kCommandOpen));
    m_applications = ApplicationsForMimeType(m_mimeType);
    if (!m_applications.empty()) {
        auto* openWith = new QMenu(QStringLiteral("打开方式(&H)"), &menu);
        for (size_t i = 0; i < m_applications.size(); ++i)
            AddCommand(*openWith, m_applications[i].name, kFirstApplicationCommand + int(i));
        // addMenu returns the submenu's own action, which is recorded so the cleanup can find the
        // submenu.
        added.push_back(menu.addMenu(openWith));
    }
    added.push_back(menu.addSeparator());
    added.push_back(AddCommand(menu, QStringLiteral("复制路径(&C)"), kCommandCopyPath));
    added.push_back(AddCommand(menu, QStringLiteral("移到回收站(&D)"), kCommandTrash));
    return added;
}

void CShellContextMenu::RemoveItemByText(QMenu& menu)
{
    if (m_removeText.isEmpty())
        return;
    for (QAction* action : menu.actions()) {
        if (action->text() == m_removeText) {
            // Only the first top-level action with exactly this text is removed; submenus are not
            // searched.
            menu.removeAction(action);
            return;
        }
    }
}

QAction* CShellContextMenu::TrackPopupMenu(QMenu& menu, const QPoint& at)
{
    return menu.exec(at);
}

// A popup needs no owner window here: nothing of the window has to paint the desktop's items.
int CShellContextMenu::ShowContextMenu(QWidget*, int x, int y)
{
    if (m_items.empty())
        return 0;
    QMenu& menu = *GetMenu();
    const std::vector<QAction*> shellItems = AddShellItems(menu);
    RemoveItemByText(menu);
    const QAction* chosen = TrackPopupMenu(menu, QPoint(x, y));
    // Dismissing the menu, or choosing an action without a number, gives 0.
    const int command = chosen ? chosen->data().toInt() : 0;
    // The desktop's items belong to one showing; the caller's stay.
    for (QAction* action : shellItems) {
        menu.removeAction(action);
        // An action returned by addMenu belongs to its submenu, so deleting the submenu removes
        // both; deleteLater defers this until control is back in the event loop.
        if (QMenu* submenu = action->menu())
            submenu->deleteLater();
        else
            action->deleteLater();
    }
    // Numbers from 1 to kLastShellCommand run here and report 0; any other number is returned for
    // the caller to handle.
    if (command >= 1 && command <= kLastShellCommand) {
        RunShellCommand(command);
        return 0;
    }
    return command;
}

void CShellContextMenu::RunShellCommand(int command)
{
    const QStringList paths = GetPaths();
    // Cleared first, so a trash list from an earlier command never outlives it.
    m_trashed.clear();
    switch (command) {
    case kCommandOpen:
        for (const QString& path : paths)
            OpenWithShell(path);
        return;
    case kCommandCopyPath:
        CopyPathsToClipboard(paths);
        return;
    case kCommandTrash: {
        // The items may be on a share that stopped answering: the window waits for the move as it
        // waits for any step on a share, and Escape gives it up.
        std::function<QStringList()> trash = [paths] {
            QStringList moved;
            for (const QString& path : paths) {
                if (moveToTrash(NameBytes(path)).ok())
                    moved.push_back(path);
            }
            return moved;
        };
        // After Escape the list stays empty, even for items the helper moves later.
        m_trashed = WaitCancellable(std::move(trash)).value_or(QStringList());
        return;
    }
    default:
        break;
    }
    // A command below kFirstApplicationCommand wraps to a huge index here, but the first test
    // rejects it before the index is used.
    const size_t index = size_t(command - kFirstApplicationCommand);
    if (command >= kFirstApplicationCommand && index < m_applications.size())
        LaunchApplication(m_applications[index], paths);
}
