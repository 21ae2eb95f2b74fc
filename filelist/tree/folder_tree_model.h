#pragma once

#include "tree_item_data.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

// The items of the folder tree, one column. An item's children exist only once it has been filled;
// until then it may still claim to have some, so the view offers to expand it.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum class FillState { NotFilled, Filling, Filled };

    struct Node {
        TREEITEMDATA data;
        TreeChildInfo info;
        QString path;  // file-system path; empty for a virtual folder
        QString note;  // shown after the text, such as a volume's state
        FillState state = FillState::NotFilled;
        quint64 fillTicket = 0;
        Node* parent = nullptr;
        int row = 0;  // children are only ever replaced all at once, so a row never changes
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Node* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;

    QModelIndex AddRootItem(const TreeChildInfo& info, quint32 flags);
    // Replaces the item's children; the item is then filled, and offers to expand only when it has any.
    void SetChildren(const QModelIndex& item, std::vector<TreeChildInfo> children, quint32 flags);
    void Clear();
    void SetBoldItem(const QModelIndex& item);
    // Notes every volume item of the folder, among the top items and their children.
    void SetVolumeNote(const QString& folder, const QString& note);

private:
    const std::vector<std::unique_ptr<Node>>& ChildrenOf(const Node* node) const;
    QIcon IconOf(const Node& node) const;

    std::vector<std::unique_ptr<Node>> m_roots;
    const Node* m_bold = nullptr;
    QIcon m_folderIcon;
    QIcon m_linkFolderIcon;
};
