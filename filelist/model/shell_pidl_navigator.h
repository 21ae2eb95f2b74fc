#pragma once

#include "shell_pidl.h"

#include <vector>

// Splits a list into its single items, for walking a path one folder at a time.
class CShellPidlNavigator {
public:
    void SetPidl(const ItemIdList* list);
    int GetItemCount() const;
    CShellPidl GetItem(int index) const;

private:
    CShellPidl m_list;
    std::vector<int> m_itemOffsets;  // every item's start, then the terminator's
};
