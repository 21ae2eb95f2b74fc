#include "filelist/dialog_row_removal.h"

#include "filelist/cancellable_wait.h"
#include "platform/fileops/file_operations.h"
#include "platform/thread_state.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {

// Qt's folder reader leaves out a name that its text does not give back byte for byte, so the text of
// every row encodes to the row's own name.
RowRemovalOutcome RemoveRows(const QStringList& rowPaths, DeletionProgress& progress)
{
    for (const QString& row : rowPaths) {
        QByteArray failed;
        const PlatformStatus status = deleteTree(QFile::encodeName(row), failed, &progress);
        if (!status.ok())
            return {status, QFile::decodeName(failed)};
    }
    return {};
}

}  // namespace

DialogRowRemoval::DialogRowRemoval(QObject* parent, const QStringList& rowPaths, int silentMs,
                                   std::function<void(const RowRemovalOutcome&)> ended, std::function<void()> silent)
    : QObject(parent), m_progress(std::make_shared<DeletionProgress>()),
      m_silentLooks(std::max(1, silentMs / cancellable_wait::kRecheckMs)), m_ended(std::move(ended)),
      m_silent(std::move(silent)), m_look(new QTimer(this))
{
    m_busy.emplace();
    m_answer = cancellable_wait::Start<RowRemovalOutcome>(
        [rowPaths, progress = m_progress] { return RemoveRows(rowPaths, *progress); });
    connect(m_look, &QTimer::timeout, this, &DialogRowRemoval::LookAtHelper);
    m_look->start(cancellable_wait::kRecheckMs);
}

DialogRowRemoval::~DialogRowRemoval() = default;

// Called back last: the owner may delete this then.
void DialogRowRemoval::LookAtHelper()
{
    if (std::optional<RowRemovalOutcome> outcome = m_answer->TakeWithin(0)) {
        Stop();
        m_ended(*outcome);
        return;
    }
    const std::uint64_t steps = m_progress->steps.load(std::memory_order_relaxed);
    if (steps != m_lastSteps || !IsThreadBlocked(m_answer->helper)) {
        m_lastSteps = steps;
        m_quietLooks = 0;
        return;
    }
    if (++m_quietLooks < m_silentLooks)
        return;
    m_progress->stop = true;
    Stop();
    m_silent();
}

void DialogRowRemoval::Stop()
{
    m_look->stop();
    m_busy.reset();
}
