#pragma once

#include <QIcon>

// The program's icons by their resource numbers, drawn from the desktop's theme with the style's
// own pictures as fallbacks; the program icon is drawn here.
inline constexpr int kIconProgram = 128;
inline constexpr int kIconFolderUp = 187;
inline constexpr int kIconBrowse = 189;
inline constexpr int kIconHelp = 199;
inline constexpr int kIconFilter = 205;
inline constexpr int kIconRefresh = 206;
inline constexpr int kIconMaximiseList = 209;

QIcon MainWindowIcon(int resource);
