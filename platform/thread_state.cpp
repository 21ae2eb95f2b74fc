/*
 * Reads whether a thread or process sleeps in the kernel from its /proc stat file, and a thread's
 * processor time from its own clock. StatFields is the shared parser; both blocked checks look at
 * its first field only.
 */
#include "thread_state.h"

#include <QFile>

#include <ctime>

QList<QByteArray> StatFields(const QString& statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "<tid> (<name>) <state> ...": the name may hold spaces and parentheses, the fields follow the last.
    const QByteArray line = stat.read(512);
    // Searching from the end skips any ")" inside the name; the +2 steps over ") " to the state.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

namespace {

bool IsBlockedByStat(const QString& statPath)
{
    const QByteArray state = StatFields(statPath).value(0);
    // "S" is an interruptible sleep, "D" an uninterruptible one; an unreadable file yields an
    // empty state, which counts as not blocked.
    return state == "S" || state == "D";
}

}  // namespace

bool IsThreadBlocked(pid_t thread)
{
    return thread != 0 && IsBlockedByStat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
}

bool IsProcessBlocked(pid_t process)
{
    return process > 0 && IsBlockedByStat(QStringLiteral("/proc/%1/stat").arg(process));
}

std::optional<std::int64_t> ThreadProcessorTime(pthread_t thread)
{
    clockid_t clock {};
    timespec used {};
    if (::pthread_getcpuclockid(thread, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return std::nullopt;
    // Seconds and nanoseconds joined: 2 s and 5 ns give 2000000005.
    return std::int64_t(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}
