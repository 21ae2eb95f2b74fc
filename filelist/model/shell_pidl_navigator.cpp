/*
 * Keeps its own copy of a list plus every item's byte offset in it, so that after SetPidl single
 * items can be copied out by index. The last offset is the terminator's, so item i spans offsets i
 * to i+1 and the item count is one less than the number of offsets.
 */
#include "shell_pidl_navigator.h"

void CShellPidlNavigator::SetPidl(const ItemIdList* list)
{
    m_itemOffsets.clear();
    m_list = CopyPidl(list);
    const ItemIdList* start = m_list.Get();
    if (!start)
        return;
    const auto offsetOf = [start](const ItemIdList* item) {
        return int(reinterpret_cast<const char*>(item) - reinterpret_cast<const char*>(start));
    };
    const ItemIdList* item = start;
    for (; !IsPidlTerminator(item); item = GetNextPidlItem(item))
        m_itemOffsets.push_back(offsetOf(item));
    m_itemOffsets.push_back(offsetOf(item));
}

int CShellPidlNavigator::GetItemCount() const
{
    return m_itemOffsets.empty() ? 0 : int(m_itemOffsets.size()) - 1;
}

CShellPidl CShellPidlNavigator::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    const char* start = reinterpret_cast<const char*>(m_list.Get());
    return CopyPidlRange(reinterpret_cast<const ItemIdList*>(start + m_itemOffsets[size_t(index)]),
                         reinterpret_cast<const ItemIdList*>(start + m_itemOffsets[size_t(index) + 1]));
}
