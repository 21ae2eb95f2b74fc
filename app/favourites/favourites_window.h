#pragma once

#include <QString>

#include <functional>

struct FavouriteSetup;

// What saving and loading a favourites file ask of the main window.
class FavouritesWindow {
public:
    virtual ~FavouritesWindow() = default;

    // The criteria panels, Filters, New Location and Special settings as they stand.
    virtual FavouriteSetup CurrentSetup() = 0;
    // Into the controls, with the panels' highlight and the Special status labels refreshed.
    virtual void ApplySetup(const FavouriteSetup& setup) = 0;
    // The file-system path of the selected tree item; empty without one.
    virtual QString SelectedFolderPath() = 0;
    virtual bool HasSelectedFolder() = 0;
    // Expands the tree down to the folder and selects it.
    virtual void ExpandTreeToPath(const QString& folder) = 0;
    // Selects the folder, or its nearest existing parent.
    virtual void SelectPathInTree(const QString& folder) = 0;
    virtual void AddRecentFile(const QString& path) = 0;
    // Enables Revert, shows the file name in the status pane and the title on the window.
    virtual void ShowCurrentFavourite(const QString& fileName, const QString& windowTitle) = 0;
    virtual void ShowError(const QString& message) = 0;
    // Runs a read or a write of a favourites file, which waits as long as the file's share takes.
    // False when the window gave the wait up; the step may then still end on its own, later.
    virtual bool WaitForFavouritesFile(const std::function<void()>& step)
    {
        step();
        return true;
    }
};
