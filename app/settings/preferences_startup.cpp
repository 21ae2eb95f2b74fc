#include "app/settings/preferences_startup.h"

#include "app/core/ini_file.h"
#include "app/settings/preferences_window.h"
#include "app/settings/profile_reset.h"
#include "engine/text/command_line_arguments.h"
#include "platform/file_write.h"
#include "platform/fileops/system_error_text.h"
#include "platform/profile_store.h"

#include <cerrno>

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
const QString kLastPathSelected = QStringLiteral("last_path_selected");

bool IsFavouritesFileName(const QString& path)
{
    return path.right(3).compare(QStringLiteral("qmk"), Qt::CaseInsensitive) == 0;
}

// A "/here:" folder opens itself without the folder stored in the favourites file; a favourites
// file given on the command line, alone or as "/here:", opens with its own. False when the command
// line named neither.
bool OpenStartPath(PreferencesWindow& window, const QString& commandLine, const PreferenceSet& preferences)
{
    if (commandLine.isEmpty())
        return false;
    const QString path = window.ParseStartPathList(commandLine);
    if (path.isEmpty()) {
        const QString file = ParseFolderArgument(commandLine);
        if (!IsFavouritesFileName(file) || window.StartPathKind(file) != PreferencesWindow::PathKind::File)
            return false;
        window.LoadFavourites(file, true);
        return true;
    }
    const PreferencesWindow::PathKind kind = window.StartPathKind(path);
    if (kind == PreferencesWindow::PathKind::Folder) {
        window.LoadFavourites(preferences.favouritePath, false);
        window.SelectFolderInTree(path, true);
        window.ClearSubfoldersCheck();
        return true;
    }
    if (kind == PreferencesWindow::PathKind::File && IsFavouritesFileName(path)) {
        window.LoadFavourites(path, true);
        return true;
    }
    return false;
}

// Once after a virtual folder was left selected at the last close.
void RestoreLastFileSystemFolder(PreferencesWindow& window, ProfileStore& profile)
{
    if (!window.IsVirtualFolderSelected())
        return;
    const QString last = profile.string(kSettingsSection, kLastPathSelected);
    profile.writeString(kSettingsSection, kLastPathSelected, QString());
    if (!last.isEmpty())
        window.SelectFolderInTree(last, false);
}

}  // namespace

QString FileNotOpenedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("File ") + path + QStringLiteral(" could not be opened. ") + reason;
}

QString FileNotSavedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("File ") + path + QStringLiteral(" could not be saved. ") + reason;
}

void LoadPreferences(PreferencesWindow& window, CINIFile& ini, ProfileStore& profile, const QString& commandLine,
                     PreferenceSet& preferences)
{
    QString startCommandLine = commandLine;
    if (IsResetCommandLine(commandLine) && window.AskYesNo(ResetProfileQuestion())) {
        ResetUserProfile(profile);
        startCommandLine.clear();
    }

    if (!ini.IsReadable())
        window.ShowError(FileNotOpenedMessage(ini.GetPath(), ini.ErrorText()));
    if (!profile.readProblem().isEmpty())
        window.ShowError(FileNotOpenedMessage(profile.filePath(), profile.readProblem()));
    preferences = ReadPreferences(ini);
    window.ApplyPreferences(preferences);

    if (!OpenStartPath(window, startCommandLine, preferences))
        window.LoadFavourites(preferences.favouritePath, true);

    RestoreLastFileSystemFolder(window, profile);
    window.SetSortColumn(preferences.sortColumn, preferences.sortDir == 1);
}

bool SavePreferencesOnExit(PreferencesWindow& window, CINIFile& ini, ProfileStore& profile, PreferenceSet& preferences)
{
    window.CancelFolderListing();
    const QString folder = window.SelectedFolderPath();
    if (!folder.isEmpty())
        profile.writeString(kSettingsSection, kLastPathSelected, folder);
    preferences.sortColumn = window.SortColumn();
    preferences.sortDir = window.SortAscending() ? 1 : 0;
    // First, so that a file chosen by the Save As it may offer is the "Favourite Path" written below.
    if (preferences.autoSaveFavouriteOnExit)
        window.SaveCurrentFavourite();
    // A file left unread at start was told then, and is kept as it is: telling that its save failed
    // for the same reason would be a second message for one fault.
    if (ini.IsRefusedSinceFirstRead())
        return false;
    const QString path = ini.GetPath();
    const QString iniFolder = path.left(path.lastIndexOf(u'/'));
    bool saved = false;
    if (!iniFolder.isEmpty() && !CreatePrivateFolders(iniFolder))
        window.ShowError(FileNotSavedMessage(path, systemErrorText(errno)));
    else if (!(saved = WritePreferences(ini, preferences)) && !ini.IsRefusedSinceFirstRead())
        window.ShowError(FileNotSavedMessage(path, ini.ErrorText()));
    return saved;
}
