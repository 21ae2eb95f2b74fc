/*
 * Edits menus held as a vector of items and accepts only calls by position. Insertion clamps the
 * position to the end, while setting bitmaps rejects a position past the last item.
 */
#include "shellext/shell_menu.h"

#include <algorithm>

bool InsertMenuW(HMENU menu, UINT position, UINT flags, UINT id, const WCHAR* text)
{
    if (!menu || !(flags & MF_BYPOSITION))
        return false;
    // E.g. position 9 in a three-item menu becomes 3, so the item is appended as the fourth.
    const std::size_t at = std::min<std::size_t>(position, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at),
                       {id, text ? QString::fromUtf16(text) : QString()});
    return true;
}

bool SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    if (!menu || !(flags & MF_BYPOSITION) || position >= menu->items.size())
        return false;
    menu->items[position].uncheckedBitmap = unchecked;
    menu->items[position].checkedBitmap = checked;
    return true;
}
