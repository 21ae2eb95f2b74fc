#pragma once

#include "shellext/com_base.h"

#include <QString>

#include <vector>

// A context menu under construction: the shell fills its own items, handlers insert theirs.
struct ShellMenu
{
    struct Item
    {
        UINT id;
        QString text;
    };
    std::vector<Item> items;
};
using HMENU = ShellMenu*;

constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_BYPOSITION = 0x400;

// Inserts a text item before `position` (at the end when beyond it); false for a null menu or
// an insertion that is not by position.
bool InsertMenuW(HMENU menu, UINT position, UINT flags, UINT id, const WCHAR* text);
