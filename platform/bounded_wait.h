#pragma once

#include "platform/thread_mailbox.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

// Runs a step that may block on a file system (a share or mount that no longer answers) on a helper thread,
// and gives up waiting for it after limitMs; the event loop does not run meanwhile. Only time the helper spends
// blocked counts: one that is working, or waiting for a processor on a busy machine, is waited for (up to
// kLongestExtraWaitMs more). Nobody waits for the helper thread itself: its answer is dropped whenever, if
// ever, it comes.
template <typename T> std::optional<T> WaitAtMost(std::function<T()> work, int limitMs);

namespace cancellable_wait {
inline constexpr int kRecheckMs = 50;
inline constexpr int kLongestExtraWaitMs = 10'000;

// When a helper that has not answered is given up, looked at every kRecheckMs: never within its limit; past it,
// once it is blocked at two looks in a row (a short sleep on a lock or a local disk seldom spans both), and
// kLongestExtraWaitMs after the limit whatever it does.
class SilenceJudge {
public:
    // The wait begins now.
    explicit SilenceJudge(int limitMs);

    // A look at the helper thread `helper` (0: not started yet).
    bool GivesUp(pid_t helper);
    // A look now; `helperBlocked` is asked only past the limit.
    bool GivesUp(const std::function<bool()>& helperBlocked);
    // A look `elapsedMs` after the wait began; `helperBlocked` is asked only past the limit.
    bool GivesUpAt(qint64 elapsedMs, const std::function<bool()>& helperBlocked);

private:
    QElapsedTimer m_since;
    int m_limitMs;
    int m_blockedLooks = 0;
};

template <typename T> struct Answer {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<T> value;
    ThreadMailbox<bool> wake;
    std::atomic<pid_t> helper {0};

    // The value once it came within the time, taken out.
    std::optional<T> TakeWithin(int limitMs)
    {
        std::unique_lock lock(mutex);
        answered.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return value.has_value(); });
        std::optional<T> taken = std::move(value);
        value.reset();
        return taken;
    }
};

template <typename T> std::shared_ptr<Answer<T>> Start(std::function<T()> work)
{
    auto answer = std::make_shared<Answer<T>>();
    std::thread([answer, work = std::move(work)] {
        answer->helper = ::gettid();
        T value = work();
        {
            const std::lock_guard lock(answer->mutex);
            answer->value = std::move(value);
        }
        answer->answered.notify_all();
        answer->wake.Post(true);
    }).detach();
    return answer;
}

// WaitAtMost's wait for a helper started earlier: the caller may do other work meanwhile.
template <typename T> std::optional<T> TakeAtMost(const std::shared_ptr<Answer<T>>& answer, int limitMs)
{
    SilenceJudge judge(limitMs);
    std::optional<T> value = answer->TakeWithin(limitMs);
    while (!value && !judge.GivesUp(answer->helper))
        value = answer->TakeWithin(kRecheckMs);
    return value;
}
}  // namespace cancellable_wait

template <typename T> std::optional<T> WaitAtMost(std::function<T()> work, int limitMs)
{
    return cancellable_wait::TakeAtMost(cancellable_wait::Start(std::move(work)), limitMs);
}
