/*
 * Shows the folder tree and fills each item's children when it is first expanded. Expanding starts
 * a helper thread that lists the children and posts them with a ticket to the current fill
 * channel; the GUI thread applies a result only if its ticket is still pending and the item is
 * still waiting for it. Escape, DropPendingFills and the destructor give up those waits without
 * joining any helper. Volume and Home items are likewise asked on helpers whether they answer, and
 * get a note when they stay silent too long or cannot be reached. While a folder is held, the
 * selection model refuses any other current item and remembers the last one asked for. A search
 * fills items in place through a cancellable wait instead.
 */
#include "shell_tree_ctrl.h"

#include "tree_namespace.h"

#include "filelist/cancellable_wait.h"
#include "platform/file_system_probe.h"
#include "platform/name_bytes.h"
#include "platform/thread_mailbox.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

// How a helper thread hands its result back. A helper may hang on a share that no longer answers,
// so nobody waits for one: the tree closes the channel when it goes or rebuilds, and a helper whose
// channel is closed drops its result.
struct TreeFillChannel {
    struct Result {
        quint64 ticket;
        TreeFill fill;
    };
    ThreadMailbox<Result> results;
    // Passed to the listing, which can stop early once the tree has left this channel.
    std::atomic<bool> cancel {false};
};

// Whether a mounted volume could tell its size, asked on a helper thread.
struct VolumeAnswer {
    QByteArray folder;
    bool ready;
};

// Appended to a volume that has not answered within kVolumeAnswerMs.
const QString kSilentNote = QStringLiteral(" (无响应)");

namespace {

// A volume that has not answered by then is marked, and the mark goes once it answers.
constexpr qint64 kVolumeAnswerMs = 2000;
// Stored as the ask time of a volume already noted as silent, so later checks skip it.
constexpr qint64 kMarkedSilent = std::numeric_limits<qint64>::max();

// The cancel flag is set before the mailbox closes, so a helper can stop its listing as well as
// have its result dropped.
void Detach(TreeFillChannel& channel)
{
    channel.cancel.store(true);
    channel.results.Close();
}

qint64 MonotonicMs()
{
    // Started on the first call, so the values are milliseconds since then and serve only for
    // differences.
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

}  // namespace

namespace {

// The tree's selection, which refuses what `refuses` refuses: a new current item, or the selected look's move to it.
class RefusingSelectionModel : public QItemSelectionModel {
public:
    RefusingSelectionModel(QAbstractItemModel* model, QObject* parent,
                           std::function<bool(const QModelIndex& item, bool current)> refuses)
        : QItemSelectionModel(model, parent), m_refuses(std::move(refuses))
    {
    }
    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override
    {
        // A refused current index is dropped: the current item stays where it was.
        if (!m_refuses(index, true))
            QItemSelectionModel::setCurrentIndex(index, command);
    }
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        // Only the first index is checked; an empty selection always passes.
        if (selection.isEmpty() || !m_refuses(selection.indexes().constFirst(), false))
            QItemSelectionModel::select(selection, command);
    }
    using QItemSelectionModel::select;

private:
    std::function<bool(const QModelIndex& item, bool current)> m_refuses;
};

}  // namespace

CShellTreeCtrl::CShellTreeCtrl(QWidget* parent)
    : QTreeView(parent), m_model(new FolderTreeModel(this)),
      m_volumeAnswers(std::make_shared<ThreadMailbox<VolumeAnswer>>())
{
    // The fill channel and its watcher must exist before any item can expand.
    WatchNewFillChannel();
    // Volume answers are taken on this object's thread, where the model may be changed.
    m_volumeAnswers->Watch(this, [this] { ApplyVolumeAnswers(); });
    setModel(m_model);
    QItemSelectionModel* given = selectionModel();
    // Refuses only while a folder is held and the item is another valid one; a refused current
    // item is kept for ReleaseCurrentFolder.
    setSelectionModel(new RefusingSelectionModel(m_model, this, [this](const QModelIndex& item, bool current) {
        if (!m_heldFolder || !item.isValid() || GetItemPath(item) == *m_heldFolder)
            return false;
        if (current)
            m_askedWhileHeld = item;
        return true;
    }));
    // The view does not delete the selection model it had, so it is deleted here.
    delete given;
    header()->hide();
    // The one column is as wide as its widest item in view, so that deep items scroll into sight
    // rather than run past the pane.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setRootIsDecorated(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QTreeView::expanded, this, &CShellTreeCtrl::OnExpanded);
    // An invalid current item clears the bold mark and emits nothing.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        m_model->SetBoldItem(current);
        if (current.isValid())
            emit folderSelected(GetItemPath(current));
    });
}

CShellTreeCtrl::~CShellTreeCtrl()
{
    // The helpers keep their own reference to the channel, so they may outlive the tree; here they
    // are only told to drop their results.
    Detach(*m_fillChannel);
    m_volumeAnswers->Close();
}

void CShellTreeCtrl::DropPendingFills()
{
    Detach(*m_fillChannel);
    // Later, not now: this may run while the old notifier delivers.
    m_fillNotifier->setEnabled(false);
    m_fillNotifier->deleteLater();
    // A fresh channel, so results still posted to the old one never arrive; the ticket counter
    // keeps counting up.
    WatchNewFillChannel();
    m_pendingFills.clear();
}

void CShellTreeCtrl::WatchNewFillChannel()
{
    m_fillChannel = std::make_shared<TreeFillChannel>();
    // The returned notifier is kept so DropPendingFills can switch it off.
    m_fillNotifier = m_fillChannel->results.Watch(this, [this] { DeliverFills(); });
}

void CShellTreeCtrl::DeliverFills()
{
    // Takes every result posted so far in one go.
    while (std::optional<TreeFillChannel::Result> result = m_fillChannel->results.Take())
        ApplyFill(result->ticket, std::move(result->fill));
}

void CShellTreeCtrl::SetDesktopRoot(bool desktopRoot)
{
    m_desktopRoot = desktopRoot;
}

void CShellTreeCtrl::BuildRoot(bool skip, quint32 flags)
{
    // With skip set, no top items are added.
    if (skip)
        return;
    if (m_desktopRoot) {
        // A desktop root is one top item, and no volumes are asked about.
        m_model->AddRootItem(DesktopEntry(), flags);
        return;
    }
    for (const TreeChildInfo& entry : ComputerEntries())
        m_model->AddRootItem(entry, flags);
    AskVolumes(QModelIndex());
}

void CShellTreeCtrl::AskVolumes(const QModelIndex& parent)
{
    bool asked = false;
    // Looks at each child of parent; for the root index that means the top items.
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const FolderTreeModel::Node* node = m_model->NodeAt(m_model->index(row, 0, parent));
        const QByteArray folder = NameBytes(node->path);
        // Only Volume and Home items are asked about.
        if (node->info.kind != TreeItemKind::Volume && node->info.kind != TreeItemKind::Home)
            continue;
        const auto unanswered = m_unansweredVolumes.find(folder);
        // A volume still in the map is not asked again until its answer comes.
        if (unanswered != m_unansweredVolumes.end()) {
            // A new item of a volume still asked, as after a refresh, shows what is known of it.
            if (unanswered->second == kMarkedSilent)
                m_model->SetVolumeNote(node->path, kSilentNote);
            continue;
        }
        // Once the mailbox is closed, answers could never arrive, so nothing further is asked.
        if (!m_volumeAnswers->IsUsable())
            return;
        // The ask time decides when the volume counts as silent.
        m_unansweredVolumes.emplace(folder, MonotonicMs());
        asked = true;
        // The helper holds the mailbox, not the tree, so it may post after the tree is gone; a
        // hung share blocks only this thread.
        std::thread([answers = m_volumeAnswers, folder] {
            answers->Post({folder, FileSystemAnswers(folder)});
        }).detach();
    }
    // One timer for all volumes asked in this call.
    if (asked)
        QTimer::singleShot(kVolumeAnswerMs, Qt::PreciseTimer, this, &CShellTreeCtrl::MarkSilentVolumes);
}

void CShellTreeCtrl::ApplyVolumeAnswers()
{
    while (std::optional<VolumeAnswer> answer = m_volumeAnswers->Take()) {
        // Removed from the map, so a later rebuild asks again; a ready volume loses its note, any
        // other gets the unreachable note.
        m_unansweredVolumes.erase(answer->folder);
        m_model->SetVolumeNote(NameText(answer->folder), answer->ready ? QString() : QStringLiteral(" (无法访问)"));
    }
}

void CShellTreeCtrl::MarkSilentVolumes()
{
    const qint64 now = MonotonicMs();
    qint64 nextDueIn = -1;
    for (auto& [folder, askedAt] : m_unansweredVolumes) {
        if (askedAt == kMarkedSilent)
            continue;
        // For example, volumes asked at 1000 and 1500 and a timer firing at 3000: the first waited
        // 2000 and is noted, the second waited 1500, so the check runs again in 500.
        if (const qint64 waited = now - askedAt; waited < kVolumeAnswerMs) {
            // A timer may fire a little before its time by this clock: the volume is then looked at again.
            nextDueIn = nextDueIn < 0 ? kVolumeAnswerMs - waited : std::min(nextDueIn, kVolumeAnswerMs - waited);
            continue;
        }
        // Still asked, so it is not asked again, but it no longer holds anyone up.
        m_model->SetVolumeNote(NameText(folder), kSilentNote);
        askedAt = kMarkedSilent;
    }
    if (nextDueIn >= 0)
        QTimer::singleShot(int(nextDueIn), Qt::PreciseTimer, this, &CShellTreeCtrl::MarkSilentVolumes);
}

void CShellTreeCtrl::AddNetworkNode()
{
    // The network item is added at most once.
    if (m_networkAdded)
        return;
    m_networkAdded = true;
    m_model->AddRootItem(NetworkEntry(), 0);
}

CShellPidl CShellTreeCtrl::GetItemPidl(const QModelIndex& item) const
{
    const FolderTreeModel::Node* node = m_model->NodeAt(item);
    return node ? node->data.pidl : CShellPidl();
}

QString CShellTreeCtrl::GetItemPath(const QModelIndex& item) const
{
    const FolderTreeModel::Node* node = m_model->NodeAt(item);
    return node ? node->path : QString();
}

void CShellTreeCtrl::SelectItem(const QModelIndex& item)
{
    if (!item.isValid())
        return;
    // Goes through the refusing selection model, so a held folder can keep the current item where
    // it is.
    setCurrentIndex(item);
    scrollTo(item);
}

void CShellTreeCtrl::HoldCurrentFolder()
{
    // Holds whatever folder is selected now, and forgets any item asked for during an earlier
    // hold.
    m_heldFolder = SelectedPath();
    m_askedWhileHeld = QPersistentModelIndex();
}

QModelIndex CShellTreeCtrl::ReleaseCurrentFolder()
{
    m_heldFolder.reset();
    // Gives the last item refused during the hold, or an invalid index when none was asked for.
    return std::exchange(m_askedWhileHeld, QPersistentModelIndex());
}

void CShellTreeCtrl::ShowSelectedLook(const QModelIndex& item)
{
    // With an invalid item, the current item gets the selected look back.
    selectionModel()->select(item.isValid() ? item : currentIndex(), QItemSelectionModel::ClearAndSelect);
}

QRect CShellTreeCtrl::ItemTextRect(const QModelIndex& item) const
{
    QRect rect = visualRect(item);
    if (rect.isEmpty())
        return rect;
    // The text starts after the icon plus 4 pixels and is as wide as the text plus 6.
    const int iconWidth = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    rect.setLeft(rect.left() + iconWidth + 4);
    rect.setWidth(fontMetrics().horizontalAdvance(item.data().toString()) + 6);
    return rect;
}

void CShellTreeCtrl::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTreeView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // The horizontal scroll is left alone when the item lies wholly within the viewport.
    const int left = visualRect(index).left();
    const int width = sizeHintForIndex(index).width();
    if (left >= 0 && left + width <= viewport()->width())
        return;
    QScrollBar* sideways = horizontalScrollBar();
    // Otherwise scrolls so the item starts one indentation from the left; for example, an item at
    // 300 in a 200 wide viewport moves the bar by 300 minus the indentation.
    sideways->setValue(sideways->value() + left - indentation());
}

void CShellTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A right press only asks for a menu at the press point; the base never sees it, so the
    // current item does not move.
    if (event->button() == Qt::RightButton) {
        const QPoint at = event->position().toPoint();
        event->accept();
        emit contextMenuRequested(at.x(), at.y());
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CShellTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The matching release is swallowed too.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CShellTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Escape gives up fills only while some are pending; otherwise the view handles it.
    if (event->key() == Qt::Key_Escape && IsFillPending()) {
        GiveUpPendingFills();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CShellTreeCtrl::GiveUpPendingFills()
{
    // Pending fills are cleared first, so a result arriving later finds no ticket and is dropped.
    std::vector<QPersistentModelIndex> items;
    for (const auto& pending : m_pendingFills)
        items.push_back(pending.second);
    m_pendingFills.clear();
    for (const QPersistentModelIndex& item : items) {
        FolderTreeModel::Node* node = m_model->NodeAt(item);
        // Items already filled, or gone from the model, are skipped.
        if (!node || node->state != FolderTreeModel::FillState::Filling)
            continue;
        // Back to NotFilled and collapsed, so expanding it again starts a new fill.
        node->state = FolderTreeModel::FillState::NotFilled;
        node->fillTicket = 0;
        collapse(item);
    }
    UpdateWaitCursor();
}

void CShellTreeCtrl::OnExpanded(const QModelIndex& item)
{
    const FolderTreeModel::Node* node = m_model->NodeAt(item);
    // During ExpandNow the item has already been filled in place, so no second fill starts.
    if (!m_expandingNow && node && node->state == FolderTreeModel::FillState::NotFilled)
        StartFill(item);
}

void CShellTreeCtrl::StartFill(const QModelIndex& item)
{
    FolderTreeModel::Node* node = m_model->NodeAt(item);
    // Without a usable channel no helper could answer, so the item is filled here and the user
    // waits.
    if (!m_fillChannel->results.IsUsable()) {
        // No way to hear from a helper: filled here, as a search would.
        FillItemOnExpand(item);
        return;
    }
    // Tickets start at 1; 0 on a node means no fill is awaited.
    const quint64 ticket = ++m_nextTicket;
    node->state = FolderTreeModel::FillState::Filling;
    node->fillTicket = ticket;
    m_pendingFills.emplace(ticket, QPersistentModelIndex(item));
    // A quick answer shows no wait, as with a jump.
    QTimer::singleShot(cancellable_wait::kQuickAnswerMs, this, &CShellTreeCtrl::UpdateWaitCursor);
    // The helper gets copies of the pidl and flags, never the node, which may be gone by the time
    // it finishes.
    std::thread([channel = m_fillChannel, ticket, pidl = node->data.pidl, flags = node->data.flags] {
        channel->results.Post({ticket, ListTreeChildren(pidl, flags, &channel->cancel)});
    }).detach();
}

void CShellTreeCtrl::ApplyFill(quint64 ticket, TreeFill fill)
{
    const auto pending = m_pendingFills.find(ticket);
    // A ticket given up or dropped is no longer here, so its result is thrown away.
    if (pending == m_pendingFills.end())
        return;
    const QModelIndex item = pending->second;
    m_pendingFills.erase(pending);
    // The cursor is updated even when the result is not used.
    UpdateWaitCursor();
    const FolderTreeModel::Node* node = m_model->NodeAt(item);
    // Used only if the node still waits for this very ticket; a node filled in place meanwhile is
    // Filled, has ticket 0, and keeps its children.
    if (node && node->fillTicket == ticket && node->state == FolderTreeModel::FillState::Filling)
        FinishFill(item, std::move(fill));
}

int CShellTreeCtrl::FinishFill(const QModelIndex& item, TreeFill fill)
{
    FolderTreeModel::Node* node = m_model->NodeAt(item);
    node->fillTicket = 0;
    const bool none = fill.children.empty();
    m_model->SetChildren(item, std::move(fill.children), node->data.flags);
    // Volumes among the new children are asked about too.
    AskVolumes(item);
    // The view keeps its expand button until it lays the items out anew.
    if (none)
        scheduleDelayedItemsLayout();
    // Bound, volatile content is listed again on the next expansion, and 0 is returned instead of
    // 1.
    if (fill.bound && fill.volatileContent) {
        node->state = FolderTreeModel::FillState::NotFilled;
        return 0;
    }
    return 1;
}

int CShellTreeCtrl::FillItemOnExpand(const QModelIndex& item)
{
    const FolderTreeModel::Node* node = m_model->NodeAt(item);
    // A missing node returns 1, as a finished fill does.
    if (!node)
        return 1;
    const QPersistentModelIndex kept(item);
    // An empty result means the wait was cancelled.
    std::optional<TreeFill> fill = WaitCancellable<TreeFill>(
        [pidl = node->data.pidl, flags = node->data.flags] { return ListTreeChildren(pidl, flags); });
    // While the wait ran, the tree may have been rebuilt: a search on the way gives up then too.
    m_searchCancelled = !fill || !kept.isValid();
    if (m_searchCancelled)
        return 0;
    return FinishFill(kept, std::move(*fill));
}

void CShellTreeCtrl::ExpandNow(const QModelIndex& item)
{
    const FolderTreeModel::Node* node = m_model->NodeAt(item);
    if (!node)
        return;
    // An item waiting for a helper is filled here as well; the helper's later result then no
    // longer matches and is dropped.
    if (node->state != FolderTreeModel::FillState::Filled) {
        FillItemOnExpand(item);
        if (m_searchCancelled)
            return;
    }
    // Without the flag, expand() would start an asynchronous fill of an item left NotFilled, such
    // as a volatile one.
    m_expandingNow = true;
    expand(item);
    m_expandingNow = false;
}

void CShellTreeCtrl::UpdateWaitCursor()
{
    // The busy cursor shows exactly while any fill is pending.
    if (m_pendingFills.empty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::BusyCursor);
}
