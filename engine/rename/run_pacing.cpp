#include "engine/rename/run_pacing.h"

#include "platform/name_bytes.h"

#include <utility>

namespace {

// A pump costs about what a rename does, so fast items share one every few milliseconds, which keeps
// the window as responsive as a pump per item would.
constexpr qint64 kPacedPumpIntervalMs = 5;
// Each new text repaints the window and the popup, and each repaint waits on the display for the last
// one: ten a second read as a running count, and fall in with the list's own row repaints (as often).
constexpr qint64 kProgressTextIntervalMs = 100;
// A rename that takes this long waits on its file system, not on the disk's work: a share that went away.
constexpr qint64 kWaitToldMs = 1'000;

}  // namespace

RunPacing::RunPacing(IRenameHost& host, QString statusText, QString waitingText)
    : m_host(host), m_statusText(std::move(statusText)), m_waitingText(std::move(waitingText))
{
    // The status text with its cancel hint stays readable before the first count replaces it.
    m_sinceProgressText.start();
}

void RunPacing::AfterItem(int64_t processed)
{
    m_host.UpdateProgress(m_statusText);
    if (processed != m_shownCount && m_sinceProgressText.elapsed() >= kProgressTextIntervalMs) {
        ShowCount(m_host, processed);
        m_shownCount = processed;
        m_sinceProgressText.start();
    }
    // Input that arrived during the item is served first, so a key pressed meanwhile ends the run now.
    ServeEvents();
}

void RunPacing::ShowCount(IRenameHost& host, int64_t processed)
{
    const QString text = QStringLiteral("已处理 %1 文件...").arg(processed);
    host.SetStatusMessage(text);
    host.SetProgressText(text);
}

void RunPacing::ServeEvents()
{
    if (!m_sincePump.isValid() || m_sincePump.elapsed() >= kPacedPumpIntervalMs) {
        m_host.PumpMessages();
        m_sincePump.start();
    }
}

bool RunPacing::StopAsked()
{
    IKeyState& keys = m_host.KeyState();
    const bool alt = keys.TakeKeyPress(CancelKey::Alt) || keys.IsKeyDown(CancelKey::Alt);
    const bool escape = keys.TakeKeyPress(CancelKey::Escape) || keys.IsKeyDown(CancelKey::Escape);
    return alt || escape || m_host.IsCloseRequested();
}

void RunPacing::WaitingOn(size_t done, const QByteArray& folder)
{
    if (done != m_waitDone) {
        m_waitDone = done;
        m_sinceWaitBegan.start();
        m_sinceWaitTold.invalidate();
        return;
    }
    // Said again now and then: a command served meanwhile may have put a text of its own there.
    if (m_waitingText.isEmpty() || m_sinceWaitBegan.elapsed() < kWaitToldMs
        || (m_sinceWaitTold.isValid() && m_sinceWaitTold.elapsed() < kProgressTextIntervalMs))
        return;
    const QString text =
        m_waitingText.arg(NameText(folder.endsWith('/') && folder.size() > 1 ? folder.chopped(1) : folder));
    m_host.SetStatusMessage(text);
    m_host.SetProgressText(text);
    m_sinceWaitTold.start();
    // The count comes back once the thread goes on.
    m_shownCount = -1;
}
