#pragma once

#include <QString>

class CINIFile;

// The main window's persisted options, one member per key of the "Preferences" section of the
// preferences file. Colours are COLORREF values (red in the low byte).
struct PreferenceSet {
    QString favouritePath;
    QString renamePairsPath;
    int autoSaveFavouriteOnExit = 0;
    int storeFavouritePathnames = 0;
    int displayIcons = 1;
    int highlightActiveCriteria = 1;
    int displayWarningMessage = 1;
    int displayConfirmationMessage = 1;
    int displayGridlines = 0;
    int displayPictureViewer = 0;
    int groupAffectedFiles = 0;
    int sortFoldersWithFiles = 0;
    int fullRowSelect = 1;
    int overwriteTargetFiles = 0;
    int logActivity = 0;
    int displayFilesizesAs = 5;  // FileSizeUnit: 1 bytes, 2 KB, 3 MB, 4 GB, 5 mixed
    int preventDuplicates = 0;
    int reverseOrder = 0;
    int retainAutonumber = 0;
    int extractExifData = 0;
    int extractId3Data = 0;
    int extractWindowsFileProperties = 0;
    int autoSelectEntries = 0;
    int ignoreFolderExtensions = 1;
    int ignoreFileExtensions = 0;
    int logicalSorting = 0;
    int colourNewNameOk = 32772;
    int colourNewNameInvalid = 255;
    int colourActiveCriteria = 17919;
    int includeSugarJs = 1;
    int includeDateJs = 0;
    int allowFolderCreation = 0;
    QString customColumnContent;
    int sortDir = 1;  // 1 ascending
    int sortColumn = 0;
    int desktopRoot = 0;  // read only: nothing writes it
};

inline constexpr char16_t kPreferencesSection[] = u"Preferences";

// Every key in reading order; a missing file or key gives the member's default.
PreferenceSet ReadPreferences(CINIFile& ini);
// Every key but "Desktop Root", saved as one replace of the file; false when it was not saved.
bool WritePreferences(CINIFile& ini, const PreferenceSet& preferences);
