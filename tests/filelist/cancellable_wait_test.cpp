#include "filelist/cancellable_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

constexpr int kLimitMs = 100;

// A helper that needs a processor past the limit, as one does that a busy machine keeps waiting to run,
// is not taken for one that a file system holds.
TEST(WaitAtMostTest, HelperStillRunningAtTheLimitIsWaitedFor)
{
    const std::optional<int> answer = WaitAtMost<int>(
        [] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * kLimitMs);
            std::atomic<unsigned> spins {0};
            while (std::chrono::steady_clock::now() < end)
                spins.fetch_add(1, std::memory_order_relaxed);
            return 7;
        },
        kLimitMs);
    EXPECT_EQ(answer, 7);
}

TEST(WaitAtMostTest, HelperBlockedPastTheLimitIsGivenUp)
{
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const std::optional<int> answer = WaitAtMost<int>(
        [gate] {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&gate] { return gate->open; });
            return 7;
        },
        kLimitMs);
    EXPECT_EQ(answer, std::nullopt);
    {
        const std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
}

}  // namespace
