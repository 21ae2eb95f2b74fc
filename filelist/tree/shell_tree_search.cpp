/*
 * Finds, reveals and re-reads tree items for paths and item lists without blocking the window.
 * ReadPathFacts runs a stat on a helper thread through WaitCancellable or WaitAtMost. ExpandToPath
 * uses it to check that the target exists, then walks the tree depth-first, expanding with
 * ExpandNow only items whose path leads toward the target. SelectPath climbs from the path toward
 * "/" until ExpandToPath finds an item. Each search clears m_searchCancelled first and sets it
 * whenever a wait is given up, and the walks check it after every expansion. Refresh and
 * DropGoneFolders rebuild or re-read items and then use these searches to restore the selection.
 */
#include "shell_tree_ctrl.h"

#include "filelist/cancellable_wait.h"
#include "filelist/wait_cursor.h"
#include "platform/name_bytes.h"
#include "tree_namespace.h"

#include <QApplication>
#include <QDir>
#include <QPersistentModelIndex>
#include <QSignalBlocker>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

// Whether the list `prefix` is the target or one of the folders above it, item by item.
bool IsPidlPrefix(const CShellPidl& prefix, const CShellPidl& target)
{
    const int prefixSize = GetPidlDataSize(prefix.Get());
    if (prefix.IsNull() || target.IsNull() || prefixSize > GetPidlDataSize(target.Get())
        || !target.GetBytes().startsWith(prefix.GetBytes().left(prefixSize)))
        return false;
    // The byte comparison only rejects quickly. Walking the target's items makes the prefix count
    // only when it ends on an item boundary: a prefix that stops inside an item's bytes makes
    // offset jump past prefixSize and fail.
    const char* start = target.GetBytes().constData();
    int offset = 0;
    for (const ItemIdList* item = target.Get(); offset < prefixSize && !IsPidlTerminator(item);) {
        item = GetNextPidlItem(item);
        offset = int(reinterpret_cast<const char*>(item) - start);
    }
    return offset == prefixSize;
}

// Gives the next item after `item`'s subtree in depth-first order: its next sibling, or else the
// next sibling of the nearest ancestor that has one. Reaching `top` gives an invalid item, so a
// search under a parent never leaves it.
QModelIndex NextItemWithin(QModelIndex item, const QModelIndex& top)
{
    while (item.isValid() && item != top) {
        const QModelIndex sibling = item.sibling(item.row() + 1, 0);
        if (sibling.isValid())
            return sibling;
        item = item.parent();
    }
    return {};
}

// The added slash keeps "/a/bc" from counting as below "/a/b". A folder that already ends in '/',
// such as "/", is used as it is. An empty value on either side never matches.
bool IsAtOrBelow(const QString& path, const QString& folder)
{
    return !path.isEmpty() && !folder.isEmpty()
           && (path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'));
}

bool IsAtOrBelowAny(const QString& path, const QStringList& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const QString& folder) { return IsAtOrBelow(path, folder); });
}

// "/a/b" gives "/a", and "/a" gives "/" because its slash is at index 0. Callers pass only cleaned
// paths that contain a '/'.
QString CutLastComponent(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

// An empty path gives all-false facts without any wait, and a failed stat gives exists false. A
// negative limit waits until the stat returns or Escape ends the wait. The lambda captures the
// path bytes by value for the helper thread.
std::optional<PathFacts> ReadPathFacts(const QString& path, int limitMs)
{
    if (path.isEmpty())
        return PathFacts();
    std::function<PathFacts()> read = [bytes = NameBytes(path)] {
        struct stat info { };
        if (::stat(bytes.constData(), &info) != 0)
            return PathFacts();
        return PathFacts {true, S_ISDIR(info.st_mode), S_ISREG(info.st_mode)};
    };
    return limitMs < 0 ? WaitCancellable(std::move(read)) : WaitAtMost(std::move(read), limitMs);
}

std::optional<QString> DialogStartFolder(const QString& path)
{
    // A file or a missing path gives an empty string rather than nullopt, so "not a folder" stays
    // distinct from "gave up".
    const std::optional<PathFacts> facts = ReadPathFacts(path);
    if (!facts)
        return std::nullopt;
    return facts->folder ? path : QString();
}

QModelIndex CShellTreeCtrl::ExpandToPath(const QString& path, const QModelIndex& parent)
{
    m_searchCancelled = false;
    if (IsNetworkPath(path)) {
        WaitCursor wait;
        AddNetworkNode();
    }
    // Cleaning makes "/a/b/" and "/a//b" compare equal to item paths.
    const QString target = QDir::cleanPath(path);
    const std::optional<PathFacts> facts = ReadPathFacts(target);
    m_searchCancelled = !facts;
    if (target.isEmpty() || !facts || !facts->exists)
        return {};
    // An invalid parent starts at the model's top level.
    QModelIndex item = m_model->index(0, 0, parent);
    while (item.isValid() && !m_searchCancelled) {
        const QString comparable = GetItemPath(item);
        const QString prefix = comparable.endsWith(QLatin1Char('/')) ? comparable : comparable + QLatin1Char('/');
        if (comparable == target)
            return item;
        // Virtual items have an empty path and are always expanded, since one of them may hold the
        // target's root.
        if (comparable.isEmpty() || target.startsWith(prefix)) {
            ExpandNow(item);
            // A folder made after the item was filled is found on disk.
            if (!comparable.isEmpty() && !HasChildOnPath(item, target) && !m_searchCancelled)
                RefreshChildren(item);
            if (m_searchCancelled)
                return {};
            const QModelIndex child = m_model->index(0, 0, item);
            if (child.isValid()) {
                item = child;
                continue;
            }
        }
        // No child leads on, or this branch does not lead to the target, so the walk moves to the
        // next subtree.
        item = NextItemWithin(item, parent);
    }
    return {};
}

bool CShellTreeCtrl::HasChildOnPath(const QModelIndex& item, const QString& target) const
{
    // A child counts when it is the target itself or a folder above it, using the same
    // trailing-slash rule as IsAtOrBelow.
    for (int row = 0; row < m_model->rowCount(item); ++row) {
        const QString path = GetItemPath(m_model->index(row, 0, item));
        if (path == target || target.startsWith(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/')))
            return true;
    }
    return false;
}

void CShellTreeCtrl::RefreshChildren(const QModelIndex& item)
{
    const FolderTreeModel::Node* node = m_model->NodeAt(item);
    // Only an item that is filled and has no fill ticket out is read again. Any other item is left
    // alone.
    if (!node || node->state != FolderTreeModel::FillState::Filled || node->fillTicket)
        return;
    const QString current = SelectedPath();
    const QString top = GetItemPath(item);
    // Checks whether the selected folder lies strictly inside the item, so that the fill replaces
    // its item.
    const bool currentBelow = !current.isEmpty() && !top.isEmpty() && current != top
                              && current.startsWith(top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/'));
    if (!currentBelow) {
        FillItemOnExpand(item);
        return;
    }
    // The selected folder goes with the old items; it is the same folder again, so nothing re-lists.
    const QSignalBlocker quiet(selectionModel());
    FillItemOnExpand(item);
    if (m_searchCancelled)
        return;
    // Finds the selected folder among the new children. An invalid result leaves the current item
    // as the fill left it.
    const QModelIndex again = ExpandToPath(current, item);
    if (again.isValid()) {
        setCurrentIndex(again);
        m_model->SetBoldItem(again);
    }
    // The current and bold marks changed while the selection model was silenced, so the viewport
    // is repainted by hand.
    viewport()->update();
}

void CShellTreeCtrl::DropGoneFolders(const QStringList& paths)
{
    // Climbs to the nearest ancestor outside every gone folder before any items vanish. For
    // example, with "/a/b" gone and "/a/b/c" current, the selection moves to "/a".
    QModelIndex keep = currentIndex();
    while (keep.isValid() && IsAtOrBelowAny(GetItemPath(keep), paths))
        keep = keep.parent();
    if (keep != currentIndex())
        SelectItem(keep);
    // Only items already read from disk can name a gone folder; each one's parent reads its folders again.
    std::vector<QPersistentModelIndex> parents;
    // An iterative walk from the root. A child that names a gone folder is not descended into, and
    // its parent is recorded, once for each such child.
    std::vector<QModelIndex> pending {QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex item = pending.back();
        pending.pop_back();
        for (int row = 0; row < m_model->rowCount(item); ++row) {
            const QModelIndex child = m_model->index(row, 0, item);
            if (paths.contains(GetItemPath(child)))
                parents.emplace_back(item);
            else
                pending.push_back(child);
        }
    }
    // Persistent indexes follow rows that an earlier RefreshChildren moved, and those it removed
    // become invalid and are skipped.
    for (const QPersistentModelIndex& parent : parents) {
        if (parent.isValid())
            RefreshChildren(parent);
    }
}

QModelIndex CShellTreeCtrl::SelectPath(const QString& path, const QModelIndex& parent)
{
    m_searchCancelled = false;
    if (IsNetworkPath(path)) {
        WaitCursor wait;
        AddNetworkNode();
    }
    QString folder = QDir::cleanPath(path);
    // Tries the path first, then each folder above it. For "/a/b/f.txt", the file is skipped, then
    // "/a/b", "/a" and "/" are tried until one has an item.
    while (folder.contains(QLatin1Char('/'))) {
        const std::optional<PathFacts> facts = ReadPathFacts(folder);
        m_searchCancelled = !facts;
        if (!facts)
            return {};
        if (facts->folder) {
            const QModelIndex item = ExpandToPath(folder, parent);
            if (item.isValid() || m_searchCancelled)
                return item;
        }
        // "/" also contains a slash, and cutting it gives "/" again, so without this break the
        // loop would never end.
        if (folder == QStringLiteral("/"))
            break;
        folder = CutLastComponent(folder);
    }
    // Falls back to the first top-level item, even when a parent was given.
    return m_model->index(0, 0);
}

QModelIndex CShellTreeCtrl::FindItemByPidl(const CShellPidl& pidl, const QModelIndex& parent)
{
    m_searchCancelled = false;
    return pidl.IsNull() ? QModelIndex() : FindByPidlBelow(pidl, parent);
}

QModelIndex CShellTreeCtrl::FindByPidlBelow(const CShellPidl& pidl, const QModelIndex& parent)
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex child = m_model->index(row, 0, parent);
        const CShellPidl childPidl = GetItemPidl(child);
        // Only a child whose list leads to the target is expanded, so just the target's branch
        // opens.
        if (!IsPidlPrefix(childPidl, pidl))
            continue;
        // A prefix of the same data size is the target itself.
        if (GetPidlDataSize(childPidl.Get()) == GetPidlDataSize(pidl.Get()))
            return child;
        // Waits for the fill so that the child's rows exist before the recursion reads them.
        ExpandNow(child);
        if (m_searchCancelled)
            return {};
        const QModelIndex found = FindByPidlBelow(pidl, child);
        if (found.isValid())
            return found;
    }
    return {};
}

void CShellTreeCtrl::Refresh()
{
    const QString selected = SelectedPath();
    // With updates disabled, the cleared and rebuilt tree is drawn once.
    setUpdatesEnabled(false);
    // Pending helper fills point at items that Clear removes, so they are dropped first.
    DropPendingFills();
    UpdateWaitCursor();
    m_model->Clear();
    // The flag is cleared so that AddNetworkNode, which adds its node only once, adds it again
    // after the rebuild.
    const bool network = m_networkAdded;
    m_networkAdded = false;
    BuildRoot(false, kTreeIncludeHidden);
    ExpandNow(m_model->index(0, 0));
    if (network)
        AddNetworkNode();
    if (!selected.isEmpty())
        SelectItem(ExpandToPath(selected));
    setUpdatesEnabled(true);
}
