#pragma once

#include "app/settings/preference_set.h"
#include "platform/own_file_steps.h"

#include <QString>

class CINIFile;
class PreferencesWindow;
class ProfileStore;

// Start-up of the main window: the "/RESET" command line, a preferences or profile file that cannot
// be read shown as an error, every preference read into `preferences`
// (the window's own set, which loading a favourites file may change) and applied, then the start
// folder and the favourites file opened and the list's sort set.
void LoadPreferences(PreferencesWindow& window, CINIFile& ini, ProfileStore& profile, const QString& commandLine,
                     PreferenceSet& preferences);

// "File <path> could not be opened. <reason>"
QString FileNotOpenedMessage(const QString& path, const QString& reason);
// "File <path> could not be saved. <reason>"
QString FileNotSavedMessage(const QString& path, const QString& reason);

// Closing the main window: the listing stopped, the last folder kept in the profile, the current
// favourite saved when asked to, then every preference written. False when the preferences file
// was not saved; the window has then been told which file and why, now or, for a file it could not
// read, at start.
bool SavePreferencesOnExit(PreferencesWindow& window, CINIFile& ini, ProfileStore& profile, PreferenceSet& preferences);
