/*
 * Turns ending signals into a normal close through a self-pipe: the handler only writes one byte
 * to the pipe's write end, and a socket notifier on the read end drains it on the thread that made
 * the object and calls the stored `end`. The handler keeps a global count, so only the first
 * signal takes that route. The desktop session's end requests call `end` directly. The destructor
 * restores the default handlers and closes both pipe ends, but only when the pipe was made.
 */
#include "ending_signals.h"

#include "app/instance/single_instance.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kEndingSignals {SIGTERM, SIGHUP, SIGINT};

std::atomic<int> g_wakeFd {-1};
std::atomic<int> g_signalsTaken {0};

void TakeEndingSignal(int signal)
{
    // write may change errno, and the interrupted code may be about to read it, so errno is put
    // back before returning.
    const int savedErrno = errno;
    // fetch_add returns the count before this signal: 0 for the first, which wakes the loop. Every
    // later one exits at once with 128 plus the signal number, for example 143 for SIGTERM (15),
    // without running exit handlers.
    if (g_signalsTaken.fetch_add(1) > 0) {
        GiveUpInstance();
        ::_exit(128 + signal);
    }
    const char wake = 1;
    // The write end is non-blocking, so the handler never stalls on a full pipe; any byte already
    // waiting wakes the notifier anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_wakeFd, &wake, 1);
    errno = savedErrno;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    // SA_RESTART resumes slow system calls that the signal interrupts, instead of failing them
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace

EndingSignals::EndingSignals(std::function<void()> end) : m_end(std::move(end))
{
    int ends[2];
    // O_NONBLOCK lets the drain loop stop at an empty pipe instead of blocking; O_CLOEXEC keeps
    // both ends out of started programs.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char taken[16];
            // Reads until the pipe is empty, so bytes already handled do not fire the notifier
            // again.
            while (::read(int(m_notifier->socket()), taken, sizeof taken) > 0) { }
            m_end();
        });
        // Set before the handlers are installed, so the first signal already finds the write end.
        g_wakeFd = ends[1];
        g_signalsTaken = 0;
        SetHandler(TakeEndingSignal);
    }
    // Nobody answers a question while the desktop session ends: the close asks none.
    const auto sessionEnds = [this](QSessionManager& manager) {
        manager.release();
        m_end();
    };
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, sessionEnds);
    connect(qGuiApp, &QGuiApplication::saveStateRequest, this, sessionEnds);
}

EndingSignals::~EndingSignals()
{
    // Without a pipe no handler was installed, so there is nothing to undo.
    if (!m_notifier)
        return;
    // The default handlers come back before the write end is closed, so no handler writes to a
    // closed descriptor.
    SetHandler(SIG_DFL);
    const int wake = g_wakeFd.exchange(-1);
    ::close(wake);
    ::close(int(m_notifier->socket()));
}
