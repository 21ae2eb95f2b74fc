/*
 * Moves every PreferenceSet member to and from its key in the Preferences section of a CINIFile.
 * The integer options go through one table of key names and member pointers, so reading and
 * writing share a single list. The string keys and the sort and desktop keys are handled by name
 * around that table. Each pass is wrapped in BeginUpdate and EndUpdate on the same file object.
 */
#include "app/settings/preference_set.h"

#include "app/core/ini_file.h"

#include <array>

namespace {

// A pointer to an int member lets one table reach any of the options, and preferences.*member
// picks that member of a given set.
struct IntKey {
    // Key names are the file's own and need not match member names: "Sort FF Together" sets
    // sortFoldersWithFiles.
    const char16_t* key;
    // An int member left out of the table is neither read nor written by the loops below. The
    // table's order, not the struct's, sets the written order, so "Prevent Duplicates" is written
    // before "Display Filesizes As".
    int PreferenceSet::*member;
};

// The integer keys in the order in which they are written.
constexpr std::array kIntKeys {
    IntKey {u"Auto Save Favourite On Exit", &PreferenceSet::autoSaveFavouriteOnExit},
    IntKey {u"Store Favourite Pathnames", &PreferenceSet::storeFavouritePathnames},
    IntKey {u"Display Icons", &PreferenceSet::displayIcons},
    IntKey {u"Highlight Active Criteria", &PreferenceSet::highlightActiveCriteria},
    IntKey {u"Display Warning Message", &PreferenceSet::displayWarningMessage},
    IntKey {u"Display Confirmation Message", &PreferenceSet::displayConfirmationMessage},
    IntKey {u"Display Gridlines", &PreferenceSet::displayGridlines},
    IntKey {u"Display Picture Viewer", &PreferenceSet::displayPictureViewer},
    IntKey {u"Group Affected Files", &PreferenceSet::groupAffectedFiles},
    IntKey {u"Sort FF Together", &PreferenceSet::sortFoldersWithFiles},
    IntKey {u"Full Row Select", &PreferenceSet::fullRowSelect},
    IntKey {u"Overwrite Target Files", &PreferenceSet::overwriteTargetFiles},
    IntKey {u"Log Activity", &PreferenceSet::logActivity},
    IntKey {u"Prevent Duplicates", &PreferenceSet::preventDuplicates},
    IntKey {u"Reverse Order", &PreferenceSet::reverseOrder},
    IntKey {u"Display Filesizes As", &PreferenceSet::displayFilesizesAs},
    IntKey {u"Retain Autonumber", &PreferenceSet::retainAutonumber},
    IntKey {u"Extract Exif Data", &PreferenceSet::extractExifData},
    IntKey {u"Extract ID3 Data", &PreferenceSet::extractId3Data},
    IntKey {u"Extract Windows File Properties", &PreferenceSet::extractWindowsFileProperties},
    IntKey {u"Auto Select Entries", &PreferenceSet::autoSelectEntries},
    IntKey {u"Ignore Folder Extensions", &PreferenceSet::ignoreFolderExtensions},
    IntKey {u"Ignore File Extensions", &PreferenceSet::ignoreFileExtensions},
    IntKey {u"Logical Sorting", &PreferenceSet::logicalSorting},
    IntKey {u"Colour New Name OK", &PreferenceSet::colourNewNameOk},
    IntKey {u"Colour New Name Invalid", &PreferenceSet::colourNewNameInvalid},
    IntKey {u"Colour Active Criteria", &PreferenceSet::colourActiveCriteria},
    IntKey {u"Include sugar.js", &PreferenceSet::includeSugarJs},
    IntKey {u"Include date.js", &PreferenceSet::includeDateJs},
    IntKey {u"Allow Folder Creation During Renaming", &PreferenceSet::allowFolderCreation},
};

QString Text(const char16_t* text)
{
    // Reads the literal up to its terminating zero.
    return QString::fromUtf16(text);
}

}  // namespace

PreferenceSet ReadPreferences(CINIFile& ini)
{
    // Each member initialiser serves as the fallback for its key: with "Display Icons" absent,
    // displayIcons stays 1.
    PreferenceSet preferences;
    const QString section = Text(kPreferencesSection);
    // The file is read once for all the keys, not looked at again for each.
    ini.BeginUpdate();
    preferences.favouritePath = ini.GetString(section, Text(u"Favourite Path"), preferences.favouritePath);
    preferences.renamePairsPath = ini.GetString(section, Text(u"Rename Pairs Path"), preferences.renamePairsPath);
    for (const IntKey& entry : kIntKeys) {
        // The reference lets the member's default go in as the fallback and take the value read,
        // in one step.
        int& value = preferences.*entry.member;
        value = ini.GetInt(section, Text(entry.key), value);
    }
    preferences.customColumnContent =
        ini.GetString(section, Text(u"Custom Column Content"), preferences.customColumnContent);
    preferences.sortDir = ini.GetInt(section, Text(u"Sort Dir"), preferences.sortDir);
    preferences.sortColumn = ini.GetInt(section, Text(u"Sort Column"), preferences.sortColumn);
    preferences.desktopRoot = ini.GetInt(section, Text(u"Desktop Root"), preferences.desktopRoot);
    ini.EndUpdate();
    return preferences;
}

bool WritePreferences(CINIFile& ini, const PreferenceSet& preferences)
{
    const QString section = Text(kPreferencesSection);
    ini.BeginUpdate();
    ini.WriteString(section, Text(u"Favourite Path"), preferences.favouritePath);
    ini.WriteString(section, Text(u"Rename Pairs Path"), preferences.renamePairsPath);
    for (const IntKey& entry : kIntKeys)
        ini.WriteInt(section, Text(entry.key), preferences.*entry.member);
    ini.WriteString(section, Text(u"Custom Column Content"), preferences.customColumnContent);
    // "Sort Column" is written before "Sort Dir", the reverse of the order in which they are read.
    ini.WriteInt(section, Text(u"Sort Column"), preferences.sortColumn);
    ini.WriteInt(section, Text(u"Sort Dir"), preferences.sortDir);
    // Whether the save succeeded is judged only by EndUpdate's result.
    return ini.EndUpdate();
}
