/*
 * Pumps the event loop until a condition holds or a deadline passes.
 */
#include "wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool WaitUntil(const std::function<bool()>& condition, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Events run for up to 20 ms, followed by a 5 ms sleep, so the condition is checked about
        // every 25 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
