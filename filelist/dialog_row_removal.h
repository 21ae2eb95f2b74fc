#pragma once

#include "filelist/wait_cursor.h"
#include "platform/platform_status.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
struct DeletionProgress;
namespace cancellable_wait {
template <typename T> struct Answer;
}

struct RowRemovalOutcome {
    PlatformStatus status;
    // The item that could not be removed, as a path of Qt's dialog; empty on success.
    QString failedPath;
};

// Removes rows of Qt's file dialog that a person confirmed, on a helper thread, each whole as
// deleteTree removes it, in order, stopping at the first that cannot be removed. The busy cursor shows while this
// waits; the window's thread goes on meanwhile. The owner learns the end on its own thread, or that the helper has
// slept in the kernel for `silentMs` without one file system call answering: a share that stopped. Then the helper
// removes nothing more, should the share answer again, and its end is dropped; once this is gone its end is dropped
// too. Nobody waits for the helper thread itself.
class DialogRowRemoval : public QObject {
public:
    DialogRowRemoval(QObject* parent, const QStringList& rowPaths, int silentMs,
                     std::function<void(const RowRemovalOutcome&)> ended, std::function<void()> silent);
    ~DialogRowRemoval() override;
    DialogRowRemoval(const DialogRowRemoval&) = delete;
    DialogRowRemoval& operator=(const DialogRowRemoval&) = delete;

private:
    void LookAtHelper();
    void Stop();

    std::shared_ptr<cancellable_wait::Answer<RowRemovalOutcome>> m_answer;
    std::shared_ptr<DeletionProgress> m_progress;
    std::uint64_t m_lastSteps = 0;
    int m_quietLooks = 0;
    int m_silentLooks;
    std::function<void(const RowRemovalOutcome&)> m_ended;
    std::function<void()> m_silent;
    QTimer* m_look;
    std::optional<WaitCursor> m_busy;
};
