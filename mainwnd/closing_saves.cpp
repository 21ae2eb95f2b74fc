/*
 * Runs a closing window's saves on a helper thread through cancellable_wait and lets the caller
 * wait for them for a bounded time. Start moves the ClosingState into the helper, which calls
 * Save. Save hands a ClosedWindow, answering from that state, to the preferences and favourites
 * code, then writes the placement and the column layout. Each finished step bumps a shared atomic
 * counter, which UnsavedFiles reads to name the files whose saves had not ended. Failures from the
 * profile store's handler and from ShowError go into one list in the order they happen, and
 * WaitAtMost returns it.
 */
#include "closing_saves.h"

#include "quillmark_dlg.h"

#include "app/favourites/favourites_load.h"
#include "app/favourites/favourites_window.h"
#include "app/settings/preferences_startup.h"
#include "app/settings/preferences_window.h"
#include "platform/profile_store.h"

#include <functional>

namespace {

// The saves, in order: the first writes the profile, the favourites file and the preferences file, the others
// the profile.
constexpr int kSteps = 3;

// Stands in for the window, which may be gone when the preferences are written: it answers with what the
// window held at its close and keeps the errors the window would have shown.
class ClosedWindow final : public PreferencesWindow, public FavouritesWindow {
public:
    ClosedWindow(ClosingState& state, ProfileStore& profile, std::vector<CClosingSaves::Failure>& failures)
        : m_state(state), m_profile(profile), m_failures(failures)
    {
    }

    bool AskYesNo(const QString& /*question*/) override { return false; }
    void ApplyPreferences(const PreferenceSet& /*preferences*/) override { }
    QString ParseStartPathList(const QString& /*commandLine*/) override { return {}; }
    PathKind StartPathKind(const QString& /*path*/) override { return PathKind::Unknown; }
    void LoadFavourites(const QString& /*path*/, bool /*selectStoredFolder*/) override { }
    void SelectFolderInTree(const QString& /*path*/, bool /*walkUp*/) override { }
    void ClearSubfoldersCheck() override { }
    bool IsVirtualFolderSelected() override { return false; }
    QString SelectedFolderPath() override { return m_state.selectedFolder; }
    void SetSortColumn(int /*column*/, bool /*ascending*/) override { }
    int SortColumn() override { return m_state.sortColumn; }
    bool SortAscending() override { return m_state.sortAscending; }
    // Done by the window itself before it went.
    void CancelFolderListing() override { }
    // A favourites file is written only when the closing state carries a setup to save; otherwise
    // the call does nothing.
    void SaveCurrentFavourite() override
    {
        if (m_state.favourite)
            SaveFavourites(*this, m_state.preferences, m_state.preferences.favouritePath);
    }
    // Recorded as a whole message: not a profile failure, and with no path.
    void ShowError(const QString& message) override { m_failures.push_back({false, QString(), message}); }

    FavouriteSetup CurrentSetup() override { return *m_state.favourite; }
    void ApplySetup(const FavouriteSetup& /*setup*/) override { }
    bool HasSelectedFolder() override { return !m_state.selectedFolder.isEmpty(); }
    void ExpandTreeToPath(const QString& /*folder*/) override { }
    void SelectPathInTree(const QString& /*folder*/) override { }
    void AddRecentFile(const QString& path) override { AddRecentFavourite(m_profile, path); }
    void ShowCurrentFavourite(const QString& /*fileName*/, const QString& /*windowTitle*/) override { }
    // False means the step had not ended within kClosingFavouritesAnswerMs; it may still end
    // afterwards.
    bool WaitForFavouritesFile(const std::function<void()>& step) override
    {
        std::function<bool()> work = [step] {
            step();
            return true;
        };
        return WaitAtMost(std::move(work), kClosingFavouritesAnswerMs).has_value();
    }

private:
    ClosingState& m_state;
    ProfileStore& m_profile;
    std::vector<CClosingSaves::Failure>& m_failures;
};

std::vector<CClosingSaves::Failure> Save(ClosingState& state, std::atomic<int>& stepsDone)
{
    std::vector<CClosingSaves::Failure> failures;
    ProfileStore profile(state.profilePath);
    // Profile write failures go into the same list, flagged as profile failures with their path.
    profile.setOwnWriteFailureHandler([&failures](const QString& path, const QString& reason) {
        failures.push_back({true, path, reason});
    });
    ClosedWindow window(state, profile, failures);
    SavePreferencesOnExit(window, state.ini, profile, state.preferences);
    // Each increment follows a finished step: UnsavedFiles on the window's thread sees 1 once the
    // preferences step ended, 2 after the placement and 3 after the columns.
    ++stepsDone;
    profile.writeBinary(kMainWindowSection, kWindowPlacementValue, state.placement);
    ++stepsDone;
    profile.writeIntegers(kMainWindowSection, state.columnLayout);
    ++stepsDone;
    return failures;
}

}  // namespace

void CClosingSaves::Start(ClosingState state)
{
    m_profilePath = state.profilePath;
    m_iniPath = state.ini.GetPath();
    // Empty when no favourites file is saved at exit, which keeps it out of UnsavedFiles.
    m_favouritePath = state.favourite ? state.preferences.favouritePath : QString();
    m_progress = std::make_shared<Progress>();
    // The lambda owns the state through a shared_ptr and shares Progress, so a helper still
    // running after this object is gone writes only into memory it holds itself.
    m_answer = cancellable_wait::Start<std::vector<Failure>>(
        [progress = m_progress, state = std::make_shared<ClosingState>(std::move(state))] {
            return Save(*state, progress->stepsDone);
        });
}

std::optional<std::vector<CClosingSaves::Failure>> CClosingSaves::WaitAtMost(int limitMs)
{
    // Without Start there is nothing to wait for, so an empty failure list comes back at once.
    if (!m_answer)
        return std::vector<Failure>();
    return cancellable_wait::TakeAtMost(m_answer, limitMs);
}

QStringList CClosingSaves::UnsavedFiles() const
{
    // Before Start there is no progress, which counts as every step done, so no file is named.
    const int done = m_progress ? m_progress->stepsDone.load() : kSteps;
    if (done >= kSteps)
        return {};
    // Example: with done 1 only the placement and columns in the profile may be missing; with done
    // 0 the profile, the favourites file if any and the preferences file are all named.
    if (done > 0)
        return {m_profilePath};
    QStringList files {m_profilePath};
    if (!m_favouritePath.isEmpty())
        files << m_favouritePath;
    return files << m_iniPath;
}
