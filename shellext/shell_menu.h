#pragma once

#include "shellext/com_base.h"

#include <QString>

#include <cstdint>
#include <vector>

// A device-independent picture of 16 bits per pixel (5 red, 6 green, 5 blue), rows top down.
struct MenuBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
};
using HBITMAP = const MenuBitmap*;

// A context menu under construction: the shell fills its own items, handlers insert theirs.
struct ShellMenu {
    struct Item {
        UINT id;
        QString text;
        HBITMAP uncheckedBitmap = nullptr;
        HBITMAP checkedBitmap = nullptr;
    };
    std::vector<Item> items;
};
using HMENU = ShellMenu*;

constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_BYPOSITION = 0x400;

// Inserts a text item before `position` (at the end when beyond it); false for a null menu or
// an insertion that is not by position.
bool InsertMenuW(HMENU menu, UINT position, UINT flags, UINT id, const WCHAR* text);

// The pictures an item shows beside its text, unchecked and checked; the menu does not own them.
bool SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
