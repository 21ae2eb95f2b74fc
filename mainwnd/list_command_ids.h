#pragma once

#include "main_commands.h"

// Command numbers of the file list and the folder tree, shared by the list's keys, its context menus
// and the main menu.
inline constexpr int kCommandSelectAll = 32772;
inline constexpr int kCommandSelectNone = 32773;
inline constexpr int kCommandInvertSelection = 32860;
inline constexpr int kCommandSelectFromClipboard = 32845;
inline constexpr int kCommandMoveUp = 32917;
inline constexpr int kCommandMoveDown = 32916;
inline constexpr int kCommandMoveToTop = 32919;
inline constexpr int kCommandMoveToBottom = 32918;
inline constexpr int kCommandSwapPair = 32921;
inline constexpr int kCommandRemoveSelected = 32920;
inline constexpr int kCommandRandomOrder = 32808;
inline constexpr int kCommandShowOnlyAffected = 32914;
inline constexpr int kCommandClearList = 32913;
inline constexpr int kCommandClearUnselected = 32950;
inline constexpr int kCommandManualRename = 32907;
inline constexpr int kCommandRefreshFolders = 32792;
inline constexpr int kCommandUpOneFolder = 32858;
inline constexpr int kCommandJumpToPath = 32795;
inline constexpr int kCommandChooseColumns = 32901;
inline constexpr int kCommandAutosizeColumns = 32922;
inline constexpr int kCommandCustomColumn = 32952;
inline constexpr int kCommandCopyContextPath = 32852;
inline constexpr int kCommandContextPathToLocation = 32853;
inline constexpr int kCommandOpenContainingFolder = 32933;
inline constexpr int kCommandFileProperties = 32934;
inline constexpr int kCommandExifInformation = 32935;

// The copy commands of the list's menu and the text mode each one copies.
struct CopyCommand {
    int command;
    int mode;
    const char* text;
};
inline constexpr CopyCommand kCopyCommands[] = {
    {32826, 1, "路径名(&P)"},          {32791, 2, "路径名+扩展名(&E)"},
    {32798, 3, "文件名(&N)"},          {32825, 4, "文件名 + Ext(&X)."},
    {32854, 5, "新文件名(&N)"},        {32855, 6, "新建文件名 + Ext."},
    {32856, 7, "文件名+新文件名(&W)"}, {32857, 8, "文件名+新文件名+扩展名(&A)"},
    {32862, 9, "全部(&B)\tCtrl+C"},
};
