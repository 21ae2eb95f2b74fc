#pragma once

#include "filelist/model/shell_pidl.h"

#include <QtGlobal>

// Enumeration flags of a tree item; children inherit only the first two.
inline constexpr quint32 kTreeIncludeFiles = 0x1;
inline constexpr quint32 kTreeIncludeHidden = 0x2;
inline constexpr quint32 kTreeFullDisplayNames = 0x10;
inline constexpr quint32 kTreePathAsName = 0x20;
inline constexpr quint32 kTreeInheritedFlags = kTreeIncludeFiles | kTreeIncludeHidden;

struct TREEITEMDATA {
    CShellPidl pidl;  // absolute
    quint32 flags = 0;
};

// What the tree shows of an item, beside its text; picks the icon.
enum class TreeItemKind { Folder, File, FileSystemRoot, Home, Volume, Desktop, Network };

// One child as an enumeration finds it, before it becomes a tree item.
struct TreeChildInfo {
    CShellPidl pidl;  // absolute
    QString text;
    TreeItemKind kind = TreeItemKind::Folder;
    bool hasChildren = false;
    bool hidden = false;  // shown dimmed
    bool link = false;  // a symbolic link
    bool removable = false;  // always offers to expand; its content may change at any time
};
