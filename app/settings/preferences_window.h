#pragma once

#include <QString>

struct PreferenceSet;

// What loading and saving the preferences ask of the main window.
class PreferencesWindow {
public:
    virtual ~PreferencesWindow() = default;

    // Yes/No with a question icon; true for Yes.
    virtual bool AskYesNo(const QString& question) = 0;
    // Custom column, grid lines, full-row selection, logical sorting, size unit, grouping, folders
    // sorted with files, changed and invalid colours, folder creation; in this order.
    virtual void ApplyPreferences(const PreferenceSet& preferences) = 0;
    // The folder to open for a "/here:" command line; empty when there is none.
    virtual QString ParseStartPathList(const QString& commandLine) = 0;
    // What a start path is, asked so that a share that no longer answers cannot hold the start up:
    // Unknown for a path that is missing or did not answer in time.
    enum class PathKind { Unknown, Folder, File };
    virtual PathKind StartPathKind(const QString& path) = 0;
    // May change the preference "Favourite Path".
    virtual void LoadFavourites(const QString& path, bool selectStoredFolder) = 0;
    virtual void SelectFolderInTree(const QString& path, bool walkUp) = 0;
    virtual void ClearSubfoldersCheck() = 0;
    // A tree item is selected and it has no file-system path.
    virtual bool IsVirtualFolderSelected() = 0;
    // The file-system path of the selected tree item; empty without one.
    virtual QString SelectedFolderPath() = 0;
    virtual void SetSortColumn(int column, bool ascending) = 0;
    virtual int SortColumn() = 0;
    virtual bool SortAscending() = 0;
    virtual void CancelFolderListing() = 0;
    // As the Save command does: Save As when no favourites file is current.
    virtual void SaveCurrentFavourite() = 0;
    // An error box: a settings file that could not be read or saved.
    virtual void ShowError(const QString& message) = 0;
};
