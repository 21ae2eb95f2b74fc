/*
 * Holds the folder tree as Node objects owned through unique_ptr, top items in m_roots and the
 * rest in each node's children, and maps each Qt index to its node through the index's internal
 * pointer. An item's children come only from SetChildren, which replaces them all at once and
 * marks the item Filled; until then hasChildren answers from the item's own info. Text comes from
 * the info plus an optional note, the icon from the item's kind, and one item at a time may be
 * bold. m_bold is dropped whenever the nodes under it are removed, so it never points at a freed
 * node.
 */
#include "folder_tree_model.h"

#include "app/core/system_icons.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>

namespace {

QIcon ThemeIcon(const char* name, const QIcon& fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

// The folder icon with the small arrow of a link in its lower left corner.
QIcon WithLinkOverlay(const QIcon& base)
{
    // A 16 by 16 picture of the base icon, or a transparent square when the base gives none.
    QPixmap pixmap = base.pixmap(16, 16);
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    const QIcon emblem = QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
    if (!emblem.isNull()) {
        // The emblem covers the lower left 8 by 8 pixels; without a theme emblem a white box with
        // a small drawn arrow takes its place.
        painter.drawPixmap(0, 8, emblem.pixmap(8, 8));
    } else {
        painter.fillRect(0, 8, 8, 8, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(0, 8, 7, 7);
        painter.drawLine(2, 13, 5, 10);
        painter.drawLine(3, 10, 5, 10);
        painter.drawLine(5, 10, 5, 12);
    }
    return QIcon(pixmap);
}

bool IsBelow(const FolderTreeModel::Node* node, const FolderTreeModel::Node* ancestor)
{
    // Starts at the node's parent, so a node is not below itself, and a null node is below
    // nothing.
    for (const FolderTreeModel::Node* up = node ? node->parent : nullptr; up; up = up->parent) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// The path is read from info.pidl before info is moved into the node.
std::unique_ptr<FolderTreeModel::Node> MakeNode(TreeChildInfo info, quint32 flags, FolderTreeModel::Node* parent,
                                                int row)
{
    auto node = std::make_unique<FolderTreeModel::Node>();
    node->row = row;
    node->data.pidl = info.pidl;
    node->data.flags = flags;
    node->path = info.pidl.GetPath();
    node->info = std::move(info);
    node->parent = parent;
    return node;
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    // The folder icon is the system icon of "/" as a directory, with the theme's folder icon when
    // that is empty.
    m_folderIcon = SystemIconAt(GetSystemIconIndex(QStringLiteral("/"), kFileAttributeDirectory));
    if (m_folderIcon.isNull())
        m_folderIcon = QIcon::fromTheme(QStringLiteral("folder"));
    m_linkFolderIcon = WithLinkOverlay(m_folderIcon);
}

FolderTreeModel::~FolderTreeModel() = default;

const std::vector<std::unique_ptr<FolderTreeModel::Node>>& FolderTreeModel::ChildrenOf(const Node* node) const
{
    // A null node stands for the invisible root, whose children are the top items.
    return node ? node->children : m_roots;
}

FolderTreeModel::Node* FolderTreeModel::NodeAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex FolderTreeModel::IndexOf(const Node* node) const
{
    // Uses the stored row, which stays right because children are only replaced all at once; a
    // null node gives the root index.
    return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& children = ChildrenOf(NodeAt(parent));
    // One column only; any other column or a row out of range gives an invalid index.
    if (column != 0 || row < 0 || size_t(row) >= children.size())
        return {};
    return createIndex(row, 0, children[size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeAt(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(ChildrenOf(NodeAt(parent)).size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = NodeAt(parent);
    if (!node)
        return !m_roots.empty();
    // An item not yet Filled, including one being filled, claims children when its info says so; a
    // Filled one reports only the children it holds.
    return !node->children.empty() || (node->state != FillState::Filled && node->info.hasChildren);
}

QIcon FolderTreeModel::IconOf(const Node& node) const
{
    switch (node.info.kind) {
    case TreeItemKind::Folder:
        return node.info.link ? m_linkFolderIcon : m_folderIcon;
    case TreeItemKind::File:
        return SystemIconAt(GetSystemIconIndex(node.path, 0));
    case TreeItemKind::FileSystemRoot:
    case TreeItemKind::Volume:
        return ThemeIcon(node.info.removable ? "drive-removable-media" : "drive-harddisk", m_folderIcon);
    case TreeItemKind::Home:
        return ThemeIcon("user-home", m_folderIcon);
    case TreeItemKind::Desktop:
        return ThemeIcon("user-desktop", m_folderIcon);
    case TreeItemKind::Network:
        return ThemeIcon("network-workgroup", m_folderIcon);
    }
    // Reached only for a kind the switch does not name.
    return m_folderIcon;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The note follows the text directly, so it carries its own leading space.
        return node->note.isEmpty() ? node->info.text : node->info.text + node->note;
    case Qt::DecorationRole:
        return IconOf(*node);
    case Qt::FontRole:
        // Only the one node in m_bold is shown bold.
        if (node == m_bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // Hidden items look cut, as in a file manager.
        if (node->info.hidden)
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QModelIndex FolderTreeModel::AddRootItem(const TreeChildInfo& info, quint32 flags)
{
    const int row = int(m_roots.size());
    // New top items always go at the end, so the row is the old count.
    beginInsertRows({}, row, row);
    m_roots.push_back(MakeNode(info, flags, nullptr, row));
    endInsertRows();
    return index(row, 0);
}

void FolderTreeModel::SetChildren(const QModelIndex& item, std::vector<TreeChildInfo> children, quint32 flags)
{
    Node* node = NodeAt(item);
    if (!node)
        return;
    if (!node->children.empty()) {
        // The old children go first; m_bold is dropped when it lies under this item, while the
        // item itself keeps it.
        beginRemoveRows(item, 0, int(node->children.size()) - 1);
        if (IsBelow(m_bold, node))
            m_bold = nullptr;
        node->children.clear();
        endRemoveRows();
    }
    // Filled even when no children come, so an empty folder stops offering to expand.
    node->state = FillState::Filled;
    // Children receive only the flags in kTreeInheritedFlags, not all of the parent's.
    const quint32 inherited = flags & kTreeInheritedFlags;
    if (!children.empty()) {
        beginInsertRows(item, 0, int(children.size()) - 1);
        node->children.reserve(children.size());
        for (TreeChildInfo& child : children)
            node->children.push_back(MakeNode(std::move(child), inherited, node, int(node->children.size())));
        endInsertRows();
    }
    // The item's own state changed, so views redraw it.
    emit dataChanged(item, item);
}

void FolderTreeModel::Clear()
{
    beginResetModel();
    m_roots.clear();
    m_bold = nullptr;
    endResetModel();
}

void FolderTreeModel::SetBoldItem(const QModelIndex& item)
{
    // The old bold item's index is taken before m_bold changes, so both old and new are repainted.
    const QModelIndex previous = IndexOf(m_bold);
    m_bold = NodeAt(item);
    if (previous.isValid())
        emit dataChanged(previous, previous, {Qt::FontRole});
    if (item.isValid())
        emit dataChanged(item, item, {Qt::FontRole});
}

void FolderTreeModel::SetVolumeNote(const QString& folder, const QString& note)
{
    // Only Volume and Home items with exactly this path change, and nothing is emitted when the
    // note is already the same.
    const auto noteNode = [&](Node& node) {
        if ((node.info.kind != TreeItemKind::Volume && node.info.kind != TreeItemKind::Home) || node.path != folder
            || node.note == note)
            return;
        node.note = note;
        const QModelIndex item = IndexOf(&node);
        emit dataChanged(item, item, {Qt::DisplayRole});
    };
    // Only the top items and their direct children are searched.
    for (const std::unique_ptr<Node>& top : m_roots) {
        noteNode(*top);
        for (const std::unique_ptr<Node>& child : top->children)
            noteNode(*child);
    }
}
