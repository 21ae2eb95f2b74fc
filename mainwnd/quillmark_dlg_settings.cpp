/*
 * Keeps the window's settings and favourites in step with its tree, file list and criteria.
 * ApplyPreferences pushes a PreferenceSet into the tree and the list model. LoadFavourites hands
 * the reading to the favourites loader. It clears m_favouriteWaitGivenUp before the load and reads
 * it after; WaitForFavouritesFile sets that flag. From the flag comes m_favouriteUnread, which
 * SaveCurrentFavourite checks before saving. CurrentSetup and ApplySetup convert between the
 * window's state and a FavouriteSetup, and imported rename pairs stay with the window in both
 * directions.
 */
#include "quillmark_dlg.h"

#include "criteria_panels.h"

#include "app/favourites/favourites_file.h"
#include "app/favourites/favourites_load.h"
#include "filelist/cancellable_wait.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "platform/profile_store.h"
#include "ui/colour_ref.h"
#include "ui/extended_message_box.h"

// True only for the Yes button; No or any other way of closing the box gives false.
bool CQuillmarkDlg::AskYesNo(const QString& question)
{
    return MessageBoxButton(MessageBoxFor(question, kMbYesNo | kMbIconQuestion)) == kIdYes;
}

void CQuillmarkDlg::ApplyPreferences(const PreferenceSet& preferences)
{
    // The tree's root is a preference, so it is built when they are first known.
    if (m_tree->model()->rowCount() == 0) {
        // A non-zero desktopRoot makes the desktop the root. Since this runs only while the tree
        // is empty, later calls leave the root as it was first built.
        m_tree->SetDesktopRoot(preferences.desktopRoot != 0);
        m_tree->BuildRoot(false, kTreeIncludeHidden);
    }
    CShellListModel& model = m_list->Model();
    model.SetCustomTemplate(preferences.customColumnContent);
    m_list->setShowGrid(preferences.displayGridlines != 0);
    // Full-row selection picks whole rows; otherwise single cells are selected.
    m_list->setSelectionBehavior(preferences.fullRowSelect ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
    model.SetLogicalSort(preferences.logicalSorting != 0);
    model.SetSizeDisplayMode(preferences.displayFilesizesAs);
    model.SetGroupAffected(preferences.groupAffectedFiles != 0);
    model.SetSortFoldersWithFiles(preferences.sortFoldersWithFiles != 0);
    // The colours are stored as COLORREF-style integers and converted for the model.
    model.SetChangedColour(ToQColor(COLORREF(preferences.colourNewNameOk)));
    model.SetInvalidColour(ToQColor(COLORREF(preferences.colourNewNameInvalid)));
    model.SetAllowSubfolderNames(preferences.allowFolderCreation != 0);
}

void CQuillmarkDlg::LoadFavourites(const QString& path, bool selectStoredFolder)
{
    // Cleared first so that, after the load, the flag tells only whether this load's wait was
    // given up.
    m_favouriteWaitGivenUp = false;
    ::LoadFavourites(*this, m_preferences, path, selectStoredFolder);
    // A file not read keeps the criteria on show; a window that shows none yet (the start) shows the defaults.
    if (!m_setupShown)
        ApplySetup(ReadFavouritesFile(QString()));
    // A given-up wait marks the favourite as unread when this path is the preference's favourite
    // path, and never clears an earlier mark. A load that answered clears the mark only for that
    // same path. Loading any other file that answers leaves the mark as it was.
    if (m_favouriteWaitGivenUp)
        m_favouriteUnread = m_favouriteUnread || path == m_preferences.favouritePath;
    else if (path == m_preferences.favouritePath)
        m_favouriteUnread = false;
    // A file handed over by a second start comes through no command, which would bring the states up to date.
    UpdateCommandStates();
}

bool CQuillmarkDlg::WaitForFavouritesFile(const std::function<void()>& step)
{
    // The step is wrapped to return true, so the wait yields a value only when the step ran to its
    // end; nullopt means it was abandoned.
    std::function<bool()> work = [step] {
        step();
        return true;
    };
    // Before the window shows, nobody could press Escape: the wait has a limit then.
    const bool answered =
        (isVisible() ? WaitCancellable(std::move(work)) : WaitAtMost(std::move(work), kStartFolderAnswerMs))
            .has_value();
    // Read by LoadFavourites once the loader returns.
    m_favouriteWaitGivenUp = !answered;
    return answered;
}

void CQuillmarkDlg::SaveCurrentFavourite()
{
    // Skipped while the last load of the favourite file was given up before the file answered.
    if (!m_favouriteUnread)
        OnFavouriteSave();
}

FavouriteSetup CQuillmarkDlg::CurrentSetup()
{
    FavouriteSetup setup;
    setup.storedFolder = m_tree->SelectedPath();
    setup.criteria = SaveCriteria();
    // Imported rename pairs are not part of a setup; ApplySetup keeps the window's own pairs for
    // the same reason.
    setup.criteria.renamePairs = {};
    setup.selections = m_filters;
    return setup;
}

void CQuillmarkDlg::ApplySetup(const FavouriteSetup& setup)
{
    // Notifications are off while the panels load, so the intermediate changes from LoadSetup
    // reach no handler. The earlier value is put back rather than true, so a caller that had them
    // off keeps them off.
    const bool notifications = m_notificationsEnabled;
    m_notificationsEnabled = false;
    // The pairs are taken out before the criteria are replaced and moved back in after, so they
    // survive a setup change.
    ImportedRenamePairs pairs = std::move(m_criteria.renamePairs);
    m_criteria = setup.criteria;
    m_criteria.renamePairs = std::move(pairs);
    m_filters = setup.selections;
    m_panels->LoadSetup(m_criteria, m_filters);
    // From here on LoadFavourites no longer falls back to the default setup.
    m_setupShown = true;
    m_notificationsEnabled = notifications;
    RepaintCriteriaGroups();
    UpdateSpecialStatus(0);
}

void CQuillmarkDlg::ShowCurrentFavourite(const QString& fileName, const QString& windowTitle)
{
    SetStatusFavouriteName(fileName);
    setWindowTitle(windowTitle);
}

void CQuillmarkDlg::ShowError(const QString& message)
{
    // The only button is OK, so the result is ignored.
    MessageBoxFor(message, kMbOk | kMbIconError);
}
