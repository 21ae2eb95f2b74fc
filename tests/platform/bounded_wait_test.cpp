/*
 * Feeds cancellable_wait::SilenceJudge table-driven sequences of looks at a helper that has not
 * answered. Each look is an elapsed time plus whether the helper is blocked, and the test records
 * the index of the first look at which GivesUpAt returns true. A fresh judge per case keeps one
 * case's count out of the next. The lambda handed to GivesUpAt sets a flag when called, so the
 * test also proves that looks before the limit never ask for the helper's state.
 */
#include "platform/bounded_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cancellable_wait::kLongestExtraWaitMs;

constexpr int kLimitMs = 400;

struct Look {
    qint64 elapsedMs;
    bool helperBlocked;
};

// Looks at a helper that has not answered, in order; the one the judge gives up at, -1 for none.
TEST(SilenceJudgeTest, GivesUpPastTheLimitAtTwoBlockedLooksInARowOrWhenTheExtraWaitEnds)
{
    // With the limit at 400, the looks at 350, 400 and 450 give up at index 2. The blocked look at
    // 350 is before the limit, so only 400 and 450 make two blocked looks in a row.
    const struct {
        const char* label;
        std::vector<Look> looks;
        int givenUpAt;
    } cases[] = {
        {"blocked all along within the limit", {{0, true}, {50, true}, {kLimitMs - 1, true}}, -1},
        {"blocked at the limit and the look after", {{kLimitMs, true}, {kLimitMs + 50, true}}, 1},
        {"blocked before the limit counts for nothing",
         {{kLimitMs - 50, true}, {kLimitMs, true}, {kLimitMs + 50, true}},
         2},
        {"working between two blocked looks starts the count again",
         {{kLimitMs, true}, {kLimitMs + 50, false}, {kLimitMs + 100, true}, {kLimitMs + 150, true}},
         3},
        {"working until the extra wait ends",
         {{kLimitMs, false}, {kLimitMs + kLongestExtraWaitMs - 1, false}, {kLimitMs + kLongestExtraWaitMs, false}},
         2},
        {"first looked at once the extra wait has ended", {{kLimitMs + kLongestExtraWaitMs + 50, false}}, 0},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.label);
        cancellable_wait::SilenceJudge judge(kLimitMs);
        int givenUpAt = -1;
        // The loop stops at the first give-up, so later looks are never fed to the judge; -1
        // remains when none gives up.
        for (int look = 0; look < int(probe.looks.size()) && givenUpAt < 0; ++look) {
            const Look& at = probe.looks[look];
            bool asked = false;
            if (judge.GivesUpAt(at.elapsedMs, [&] {
                    asked = true;
                    return at.helperBlocked;
                }))
                givenUpAt = look;
            // The helper's state is read from /proc: not for looks that cannot give it up.
            if (at.elapsedMs < kLimitMs) {
                EXPECT_FALSE(asked) << "look " << look;
            }
        }
        EXPECT_EQ(givenUpAt, probe.givenUpAt);
    }
}

}  // namespace
