#pragma once

#include "platform/thread_mailbox.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs a step that may block on a file system (a share or mount that no longer answers) on a helper
// thread, and waits for it on the UI thread. A quick answer comes back without the window doing
// anything else meanwhile. A slow one is waited for with the busy cursor while the window paints and
// takes a hand-over from another start; the person's clicks and keys are held back, except Escape,
// which gives the wait up: the result is then nullopt, and the helper's answer is dropped whenever,
// if ever, it comes. Nobody waits for the helper thread itself.
template <typename T> std::optional<T> WaitCancellable(std::function<T()> work);

namespace cancellable_wait {
inline constexpr std::chrono::milliseconds kQuickAnswer {150};
// Runs the event loop until `watch`'s notifier fires or Escape is pressed; false on Escape.
bool WaitForWake(const std::function<QSocketNotifier*(QObject* receiver, std::function<void()> wake)>& watch);
}  // namespace cancellable_wait

template <typename T> std::optional<T> WaitCancellable(std::function<T()> work)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> value;
        ThreadMailbox<bool> wake;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        T value = work();
        {
            const std::lock_guard lock(shared->mutex);
            shared->value = std::move(value);
        }
        shared->answered.notify_all();
        shared->wake.Post(true);
    }).detach();
    const auto take = [&shared] {
        std::optional<T> value = std::move(shared->value);
        shared->value.reset();
        return value;
    };
    {
        std::unique_lock lock(shared->mutex);
        if (shared->answered.wait_for(lock, cancellable_wait::kQuickAnswer,
                                      [&shared] { return shared->value.has_value(); })
            || !shared->wake.IsUsable())
            return shared->value.has_value() ? take() : std::nullopt;
    }
    const bool waited = cancellable_wait::WaitForWake([&shared](QObject* receiver, std::function<void()> wake) {
        return shared->wake.Watch(receiver, std::move(wake));
    });
    const std::lock_guard lock(shared->mutex);
    return waited ? take() : std::nullopt;
}
