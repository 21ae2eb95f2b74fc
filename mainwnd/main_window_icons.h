#pragma once

#include <QIcon>

// The program's icons by their resource numbers, drawn from the desktop's theme with the style's
// own pictures as fallbacks; the program icon is drawn here.
inline constexpr int kIconProgram = 128;
// The script editor's caption.
inline constexpr int kIconScriptEditor = 158;
// The menu's pictures.
inline constexpr int kIconChangeTimestamps = 164;
inline constexpr int kIconJavaScript = 165;
inline constexpr int kIconChangeAttributes = 166;
inline constexpr int kIconOnlineForum = 168;
inline constexpr int kIconCharacterTranslations = 169;
inline constexpr int kIconRefreshFiles = 175;
inline constexpr int kIconShowHideTree = 177;
inline constexpr int kIconFavouriteOpen = 195;
inline constexpr int kIconFavouriteNew = 196;
inline constexpr int kIconFavouriteSave = 198;
inline constexpr int kIconFolderUp = 187;
inline constexpr int kIconBrowse = 189;
inline constexpr int kIconHelp = 199;
inline constexpr int kIconFilter = 205;
inline constexpr int kIconRefresh = 206;
inline constexpr int kIconMaximiseList = 209;

QIcon MainWindowIcon(int resource);
