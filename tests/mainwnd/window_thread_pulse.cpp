#include "window_thread_pulse.h"

#include "platform/thread_state.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include <sys/syscall.h>
#include <unistd.h>

WindowThreadPulse::WindowThreadPulse() : m_windowTask(::gettid()), m_windowThread(::pthread_self())
{
    m_sinceLast.start();
    QObject::connect(&m_beat, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_sinceLast.restart()); });
    m_beat.start(10);
    m_watcher = std::thread([this] { WatchCalls(); });
}

WindowThreadPulse::~WindowThreadPulse()
{
    m_ended = true;
    m_watcher.join();
}

void WindowThreadPulse::ExpectNeverHeld() const
{
    EXPECT_LT(m_longestInCall.load(), 1'000) << "the window's thread slept that long in a file system call";
    EXPECT_LT(std::max(m_longest, m_sinceLast.elapsed()), 20'000) << "the window's thread was held that long";
}

// The call the thread sleeps in, with the processor time it has used, when that call waits neither for other
// threads nor for events; nullopt when it runs or waits for those.
std::optional<WindowThreadPulse::Look> WindowThreadPulse::LookAtFileSystemCall() const
{
    const std::optional<std::int64_t> used = ThreadProcessorTime(m_windowThread);
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(m_windowTask));
    if (!used || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "<number> <arguments> <stack> <instruction>", or "running", or -1 outside a call.
    const QByteArray call = file.read(256).trimmed();
    bool isNumber = false;
    const long number = call.split(' ').value(0).toLong(&isNumber);
    static const std::set<long> kWaitsForOthers {SYS_futex,           SYS_poll,       SYS_ppoll,    SYS_epoll_wait,
                                                 SYS_epoll_pwait,     SYS_select,     SYS_pselect6, SYS_nanosleep,
                                                 SYS_clock_nanosleep, SYS_sched_yield};
    if (!isNumber || number < 0 || kWaitsForOthers.count(number) != 0 || !IsThreadBlocked(m_windowTask))
        return std::nullopt;
    return Look {call, *used};
}

// Two equal looks: the thread slept in that one call all the time between them, not a moment of it running.
void WindowThreadPulse::WatchCalls()
{
    std::optional<Look> last;
    QElapsedTimer inCall;
    while (!m_ended) {
        const std::optional<Look> look = LookAtFileSystemCall();
        if (!look || look != last) {
            last = look;
            inCall.start();
        } else {
            m_longestInCall = std::max(m_longestInCall.load(), inCall.elapsed());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
