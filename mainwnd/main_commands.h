/*
 * Gives each command of the main window its fixed number, grouped by menu; the menu table, the
 * window keys and the command handler all refer to commands through these constants. CMainMenu
 * files its actions by number in a hash, so each command needs a number of its own: a second
 * command with the same number would replace the first one's action there. The menu table uses
 * number 0 to mean a separator, so no command may use 0.
 */
#pragma once

#include "engine/rename/rename_host.h"

// Command numbers of the main window's menu, keys and buttons. Preview and Rename come with the
// rename run's host interface.

// File.
inline constexpr int kCommandFavouriteNew = 57600;
inline constexpr int kCommandFavouriteOpen = 57601;
inline constexpr int kCommandFavouriteSave = 57603;
inline constexpr int kCommandFavouriteSaveAs = 57604;
// A block of 16 numbers, first to last inclusive. CMainMenu::FillRecentFiles gives the recent path
// at index n the number kCommandRecentFileFirst + n and stops at kCommandRecentFileLast, so a list
// of 20 paths shows 16 items.
inline constexpr int kCommandRecentFileFirst = 57616;  // the recent favourites follow in order
// Raising the 15 lengthens the recent list, but every number up to the new last must stay free of
// other commands.
inline constexpr int kCommandRecentFileLast = kCommandRecentFileFirst + 15;
inline constexpr int kCommandAutoSaveFavourite = 32779;
inline constexpr int kCommandStoreFavouritePaths = 32796;
inline constexpr int kCommandExit = 32771;

// Actions.
inline constexpr int kCommandRefreshFiles = 32774;
inline constexpr int kCommandShowHideTree = 32867;
inline constexpr int kCommandZoomField = 32799;
inline constexpr int kCommandAutoSelectEntries = 32809;
inline constexpr int kCommandImportRenamePairs = 32839;
inline constexpr int kCommandViewRenamePairs = 32941;
inline constexpr int kCommandClearRenamePairs = 32840;
inline constexpr int kCommandDebugNewName = 32866;
inline constexpr int kCommandResetAllCriteria = 32828;
inline constexpr int kCommandRevertFavourite = 32843;
inline constexpr int kCommandUndoRename = 32775;
inline constexpr int kCommandWriteUndoBatch = 32850;

// Display options.
inline constexpr int kCommandAlwaysOnTop = 32776;
inline constexpr int kCommandGridlines = 32790;
inline constexpr int kCommandDisplayIcons = 32789;
// The five choices of the file-size submenu; the menu table puts all of them under the same path.
inline constexpr int kCommandSizeBytes = 32880;
inline constexpr int kCommandSizeKilobytes = 32881;
inline constexpr int kCommandSizeMegabytes = 32882;
inline constexpr int kCommandSizeGigabytes = 32883;
inline constexpr int kCommandSizeMixed = 32885;
inline constexpr int kCommandPictureViewer = 32846;
inline constexpr int kCommandExpandList = 32909;
inline constexpr int kCommandMaximiseList = 32936;
inline constexpr int kCommandColourValidName = 32811;
inline constexpr int kCommandColourInvalidName = 32812;
inline constexpr int kCommandColourActiveCriteria = 32813;
inline constexpr int kCommandHighlightActive = 32807;
inline constexpr int kCommandFontLarger = 32925;
inline constexpr int kCommandFontSmaller = 32927;
inline constexpr int kCommandFontReset = 32926;
inline constexpr int kCommandLogicalSort = 32804;
inline constexpr int kCommandGroupAffected = 32842;
inline constexpr int kCommandSortFoldersWithFiles = 32873;

// Rename options.
inline constexpr int kCommandRetainAutonumber = 32864;
inline constexpr int kCommandReverseOrder = 32865;
inline constexpr int kCommandPreventDuplicates = 32844;
inline constexpr int kCommandAllowFolderCreation = 32932;
inline constexpr int kCommandOverwriteTargets = 32794;
inline constexpr int kCommandExtractId3 = 32859;
inline constexpr int kCommandExtractExif = 32841;
inline constexpr int kCommandExtractFileProperties = 32940;
inline constexpr int kCommandIgnoreFileExtensions = 32863;
inline constexpr int kCommandIgnoreFolderExtensions = 32814;
inline constexpr int kCommandLogActivity = 32851;
inline constexpr int kCommandWarnBeforeRename = 32821;
inline constexpr int kCommandConfirmAfterRename = 32822;

// Special.
inline constexpr int kCommandChangeAttributes = 32836;
inline constexpr int kCommandChangeTimestamps = 32848;
inline constexpr int kCommandCharacterTranslations = 32861;
inline constexpr int kCommandJavaScriptRenaming = 32890;
inline constexpr int kCommandIncludeSugarJs = 32905;
inline constexpr int kCommandIncludeDateJs = 32906;

// Help and links.
inline constexpr int kCommandTipOfTheDay = 32793;
inline constexpr int kCommandOnlineForum = 32838;
inline constexpr int kCommandAbout = 32788;
inline constexpr int kCommandHelpSearch = 32787;
inline constexpr int kCommandHelpContents = 32849;
inline constexpr int kCommandHelpIndex = 57666;
inline constexpr int kCommandHelpTopic = 32801;  // F1: the focused control's help line
inline constexpr int kCommandUpdateCheck = 32823;
inline constexpr int kCommandDonation = 32888;
inline constexpr int kCommandLicence = 32889;
