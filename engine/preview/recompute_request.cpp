/*
 * Posts the recompute event to a window and withdraws any still queued; both do nothing for a null
 * window.
 */
#include "recompute_request.h"

#include <QCoreApplication>

const QEvent::Type kRecomputeNamesEvent = QEvent::Type(QEvent::registerEventType());

void PostRecomputeNames(QObject* window)
{
    if (window)
        QCoreApplication::postEvent(window, new QEvent(kRecomputeNamesEvent));
}

void RemoveQueuedRecomputeNames(QObject* window)
{
    if (window)
        QCoreApplication::removePostedEvents(window, kRecomputeNamesEvent);
}
