#pragma once

#include "platform/bounded_wait.h"

#include <functional>
#include <memory>
#include <optional>

// Without a window to press Escape in (during start-up), WaitAtMost gives up after a time instead.

namespace cancellable_wait {
inline constexpr int kQuickAnswerMs = 150;
// Runs the event loop until `watch`'s notifier fires or Escape is pressed; false on Escape.
bool WaitForWake(const std::function<QSocketNotifier*(QObject* receiver, std::function<void()> wake)>& watch);
}  // namespace cancellable_wait

// Runs a step that may block on a file system (a share or mount that no longer answers) on a helper
// thread, and waits for it on the UI thread. A quick answer comes back without the window doing
// anything else meanwhile. A slow one is waited for with the busy cursor while the window paints and
// takes a hand-over from another start; the person's clicks and keys are held back, except Escape,
// which gives the wait up: the result is then nullopt, and the helper's answer is dropped whenever,
// if ever, it comes. Nobody waits for the helper thread itself.
// `quickAnswerMs` is how long the window waits for an answer before it serves its events meanwhile.
template <typename T>
std::optional<T> WaitCancellable(std::function<T()> work, int quickAnswerMs = cancellable_wait::kQuickAnswerMs);

template <typename T> std::optional<T> WaitCancellable(std::function<T()> work, int quickAnswerMs)
{
    const std::shared_ptr<cancellable_wait::Answer<T>> answer = cancellable_wait::Start(std::move(work));
    if (std::optional<T> quick = answer->TakeWithin(quickAnswerMs))
        return quick;
    if (!answer->wake.IsUsable())
        return std::nullopt;
    const bool waited = cancellable_wait::WaitForWake([&answer](QObject* receiver, std::function<void()> wake) {
        return answer->wake.Watch(receiver, std::move(wake));
    });
    return waited ? answer->TakeWithin(0) : std::nullopt;
}
