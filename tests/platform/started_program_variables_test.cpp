/*
 * Checks the variables set for started programs. Each Set is held to a byte limit: the first entry
 * needs 22 bytes, and both entries together need 22 + 17 = 39. Replacing a value frees the room
 * the old value took. Started programs get these values over the process's own, and the process
 * environment itself stays unchanged.
 */
#include "platform/app_paths.h"
#include "platform/started_program_variables.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The variables live as long as the process, so the room they take is counted in a process of its own.
bool ReplaceGivesRoomBackAndStartedProgramsGetThemOverTheOwn()
{
    // The process's own value, which the started value of the same name must hide from started
    // programs while leaving it in place here.
    qputenv("QMK_STARTED_OWN", "own value");
    using StartedProgramVariables::Set;
    using StartedProgramVariables::SetResult;
    // Each entry holds "NAME=value" and a null: 17 + 1 + 3 + 1 bytes here, then 15 + 1 + 0 + 1.
    const bool room = Set("QMK_STARTED_FIRST", "abc", 21) == SetResult::TooLarge
                      && Set("QMK_STARTED_FIRST", "abc", 22) == SetResult::Set
                      && Set("QMK_STARTED_FIRST", "xyz", 22) == SetResult::Set
                      && Set("QMK_STARTED_OWN", "", 38) == SetResult::TooLarge
                      && Set("QMK_STARTED_OWN", "", 39) == SetResult::Set
                      && StartedProgramVariables::Find("QMK_STARTED_FIRST") == QByteArray("xyz");
    // What a started program gets: the set values rather than the own ones, plus the rest of the
    // process environment, such as PATH.
    const QByteArrayList started = AppPaths::userEnvironment();
    const bool passedOn = started.contains("QMK_STARTED_FIRST=xyz") && !started.contains("QMK_STARTED_FIRST=abc")
                          && started.contains("QMK_STARTED_OWN=") && !started.contains("QMK_STARTED_OWN=own value")
                          && started.contains("PATH=" + qgetenv("PATH"));
    const bool ownKept = qgetenv("QMK_STARTED_OWN") == QByteArray("own value");
    std::fprintf(stderr, "room %d passed on %d own kept %d", int(room), int(passedOn), int(ownKept));
    return room && passedOn && ownKept;
}

TEST(StartedProgramVariables, ReplaceGivesRoomBackAndStartedProgramsGetThemOverTheOwn)
{
    // The check runs in a child process, so the variables never reach other tests. _Exit ends the
    // child at once, and its printed line must match.
    EXPECT_EXIT(std::_Exit(ReplaceGivesRoomBackAndStartedProgramsGetThemOverTheOwn() ? 0 : 1),
                testing::ExitedWithCode(0), "room 1 passed on 1 own kept 1");
}

}  // namespace
