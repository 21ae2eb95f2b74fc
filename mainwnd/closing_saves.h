#pragma once

#include "app/core/ini_file.h"
#include "app/favourites/favourite_setup.h"
#include "app/instance/single_instance.h"
#include "app/settings/preference_set.h"
#include "filelist/cancellable_wait.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Long enough for a busy local disk's syncs: only saves still blocked in the kernel then are given up.
inline constexpr int kClosingSavesAnswerMs = 5'000;
// A start made meanwhile waits for them: it runs once they have ended.
static_assert(kClosingSavesAnswerMs < kClosingInstanceWaitMs);

// The part of that time a favourites file on a share that stopped answering may take: the saves after it still
// reach the disk.
inline constexpr int kClosingFavouritesAnswerMs = 2'000;

// What a closing window leaves to be saved, taken on the window's thread before it goes.
struct ClosingState {
    QString profilePath;
    CINIFile ini;
    PreferenceSet preferences;
    QString selectedFolder;
    int sortColumn = 0;
    bool sortAscending = true;
    // The favourites file saved as the Save command saves it, when that is asked for at exit.
    std::optional<FavouriteSetup> favourite;
    QByteArray placement;
    std::vector<std::pair<QString, qint64>> columnLayout;
};

// The saves of a closing window, in the order the window always made them: the last folder in the
// profile, the favourites file when it is saved at exit, the preferences file, the window's placement,
// the list's columns. Each is written whole and
// synced as at any other time, but on a helper thread, so the window goes at once and a config folder on
// a slow disk or on a share that stopped answering holds nothing of it. They are waited for once the
// window is gone, for a bounded time. The helper owns everything it writes with: a save given up on may
// still end after the window's end without touching it.
class CClosingSaves {
public:
    // A failure to tell in the window, in the order it happened: a profile write's path and reason (told
    // through the profile's report, which tells each file once), or a whole message.
    struct Failure {
        bool profile = false;
        QString path;
        QString text;
    };

    void Start(ClosingState state);
    // The failures once every save has ended; nullopt when the helper was still blocked at the limit.
    std::optional<std::vector<Failure>> WaitAtMost(int limitMs);
    // The files of the saves that had not ended when the wait was given up.
    QStringList UnsavedFiles() const;

private:
    struct Progress {
        std::atomic<int> stepsDone {0};
    };

    std::shared_ptr<cancellable_wait::Answer<std::vector<Failure>>> m_answer;
    std::shared_ptr<Progress> m_progress;
    QString m_profilePath;
    QString m_iniPath;
    QString m_favouritePath;
};
