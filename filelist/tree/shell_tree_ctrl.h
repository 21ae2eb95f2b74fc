#pragma once

#include "folder_tree_model.h"
#include "tree_children.h"

#include <QPersistentModelIndex>
#include <QTreeView>

#include <map>
#include <memory>
#include <optional>

struct TreeFillChannel;
struct VolumeAnswer;
template <typename T> class ThreadMailbox;
class QSocketNotifier;

// What a jump needs to know of a path, read on a helper thread; nullopt when Escape gave up the wait
// or, with a limit, when no answer came within it.
struct PathFacts {
    bool exists = false;
    bool folder = false;
    bool file = false;
};
std::optional<PathFacts> ReadPathFacts(const QString& path, int limitMs = -1);
// The folder a file dialog may open at, asked as ReadPathFacts does: a file dialog asks its start
// folder on the window's thread. `path` when it is a folder, empty when it is none; nullopt when
// Escape gave up the wait, and then no dialog should open.
std::optional<QString> DialogStartFolder(const QString& path);
// What follows the name of a volume or path that does not answer.
extern const QString kSilentNote;
// How long start-up waits for a folder before it starts without it.
inline constexpr int kStartFolderAnswerMs = 500;

// The main window's folder tree. Items are filled with their folders when first expanded: on a
// helper thread when the person expands one (so a folder of 100,000 entries never stops the window),
// and waited for when a search expands it on the way to a path. Mounted volumes are taken from the
// mount table and asked whether they answer on helper threads; one that does not is marked. The current item is the
// selected folder and is drawn bold. A right click selects nothing: it only asks for a context menu.
class CShellTreeCtrl : public QTreeView {
    Q_OBJECT

public:
    explicit CShellTreeCtrl(QWidget* parent = nullptr);
    ~CShellTreeCtrl() override;

    // Before BuildRoot: one root item "桌面" holding the top entries, instead of the top entries
    // themselves (the home folder, mounted volumes and "/").
    void SetDesktopRoot(bool desktopRoot);
    void BuildRoot(bool skip, quint32 flags);
    // Once until a refresh: a root item with the network shares that are mounted.
    void AddNetworkNode();

    CShellPidl GetItemPidl(const QModelIndex& item) const;
    // The item's file-system path; empty for a virtual folder or no item.
    QString GetItemPath(const QModelIndex& item) const;

    // The searches wait for the disk without stopping the window, and Escape ends them: they then give
    // an invalid item and SearchCancelled tells why.
    // The item of the path, or of its nearest existing folder; the first root item at worst. An
    // invalid parent searches the whole tree.
    QModelIndex SelectPath(const QString& path, const QModelIndex& parent = {});
    // The item whose path is the path, expanding on the way; invalid when there is none.
    QModelIndex ExpandToPath(const QString& path, const QModelIndex& parent = {});
    QModelIndex FindItemByPidl(const CShellPidl& pidl, const QModelIndex& parent = {});
    bool SearchCancelled() const { return m_searchCancelled; }
    // Rebuilds the tree and selects the folder that was selected, as far as it still exists.
    void Refresh();
    // Reads an item's folders from disk again once it has been filled; its own state stays.
    void RefreshChildren(const QModelIndex& item);
    // After the folders at `paths` went away (to the trash): the items that name them or anything
    // inside them go, and a selected folder among them gives its place, and its listing, to the
    // nearest folder above it that stays.
    void DropGoneFolders(const QStringList& paths);

    // Fills the item's children now, waiting for them as ReadPathFacts does; 0 when the item must be
    // filled again on its next expansion (a removable or network volume, whose content changes under
    // the tree, or a wait given up).
    int FillItemOnExpand(const QModelIndex& item);

    // Makes the item current (which lists it); an invalid item changes nothing.
    void SelectItem(const QModelIndex& item);
    // While held, the current item stays on its folder: a click, a key or SelectItem that would make an item of
    // another folder current changes nothing, and the last such item is kept. The release gives it, invalid when
    // none was asked for or it has gone since.
    void HoldCurrentFolder();
    QModelIndex ReleaseCurrentFolder();
    QModelIndex GetSelectedItem() const { return currentIndex(); }
    QString SelectedPath() const { return GetItemPath(currentIndex()); }

    // The selected look alone moves to the item, the current item stays; an invalid item gives the
    // look back to the current item. For the time a context menu of an item is shown.
    void ShowSelectedLook(const QModelIndex& item);
    // The rectangle of the item's text, in viewport coordinates.
    QRect ItemTextRect(const QModelIndex& item) const;
    QModelIndex ItemAt(int x, int y) const { return indexAt(QPoint(x, y)); }

    bool IsFillPending() const { return !m_pendingFills.empty(); }
    // Also sideways: the item itself comes into sight, not the start of its deep column.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Escape: the items whose folders helpers still read close again and are read anew when next
    // opened; what the helpers find later is dropped.
    void GiveUpPendingFills();

signals:
    // The current item changed; the path is empty for a virtual folder.
    void folderSelected(const QString& path);
    // A right button press at (x, y) of the viewport.
    void contextMenuRequested(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnExpanded(const QModelIndex& item);
    void StartFill(const QModelIndex& item);
    void ApplyFill(quint64 ticket, TreeFill fill);
    int FinishFill(const QModelIndex& item, TreeFill fill);
    void ExpandNow(const QModelIndex& item);
    void UpdateWaitCursor();
    void DropPendingFills();
    void WatchNewFillChannel();
    void DeliverFills();
    QModelIndex FindByPidlBelow(const CShellPidl& pidl, const QModelIndex& parent);
    bool HasChildOnPath(const QModelIndex& item, const QString& target) const;
    void AskVolumes(const QModelIndex& parent);
    void ApplyVolumeAnswers();
    void MarkSilentVolumes();

    FolderTreeModel* m_model;
    bool m_desktopRoot = false;
    bool m_networkAdded = false;
    bool m_expandingNow = false;
    bool m_searchCancelled = false;
    quint64 m_nextTicket = 0;
    std::map<quint64, QPersistentModelIndex> m_pendingFills;
    std::shared_ptr<TreeFillChannel> m_fillChannel;
    QSocketNotifier* m_fillNotifier = nullptr;  // wakes the tree when m_fillChannel holds results
    // Outlives refreshes, so a volume that hangs is asked once, not once per refresh.
    std::shared_ptr<ThreadMailbox<VolumeAnswer>> m_volumeAnswers;
    std::map<QByteArray, qint64> m_unansweredVolumes;  // folder -> when it was asked
    // The folder the current item stays on while held, and the item asked for meanwhile.
    std::optional<QString> m_heldFolder;
    QPersistentModelIndex m_askedWhileHeld;
};
