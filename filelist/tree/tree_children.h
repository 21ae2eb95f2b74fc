#pragma once

#include "tree_item_data.h"

#include <atomic>
#include <vector>

struct TreeFill {
    bool bound = false;  // the folder could be opened
    bool volatileContent = false;  // on removable media or a share: fill it again on every expansion
    std::vector<TreeChildInfo> children;
};

// The children of a tree folder, sorted as the tree shows them: the entries of a virtual folder in
// their own order, the folders (and, with kTreeIncludeFiles, the files) of a file-system folder
// folders first, then by name in natural order. Pseudo file systems are never entered. After one
// second of asking children whether they hold folders, the rest are offered as expandable unasked.
// Runs on any thread; stops early, with what it found, once `cancel` is set.
TreeFill ListTreeChildren(const CShellPidl& folder, quint32 flags, const std::atomic<bool>* cancel = nullptr);

// The order of two file-system children; negative when a goes first.
int CompareTreeItems(const TreeChildInfo& a, const TreeChildInfo& b);
