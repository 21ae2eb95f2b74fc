#pragma once

#include <QEvent>

class QObject;

// The request to compute the new names again, posted to the main window whenever the criteria change.
// Posting is cheap; the preview removes whatever is still queued, so a burst of changes costs one run.
extern const QEvent::Type kRecomputeNamesEvent;

void PostRecomputeNames(QObject* window);
void RemoveQueuedRecomputeNames(QObject* window);
