#include "thread_state.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ctime>

bool IsThreadBlocked(pid_t thread)
{
    if (thread == 0)
        return false;
    // "<tid> (<name>) <state> ...": the name may hold spaces and parentheses, the state follows the last.
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(512);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'S' || state == 'D';
}

std::optional<std::int64_t> ThreadProcessorTime(pthread_t thread)
{
    clockid_t clock {};
    timespec used {};
    if (::pthread_getcpuclockid(thread, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return std::nullopt;
    return std::int64_t(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}
