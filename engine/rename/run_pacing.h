#pragma once

#include "engine/rename/rename_host.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <cstdint>

// The rhythm of a long run on the UI thread between two of its items: the progress popup kept alive
// (it opens after 2 s), the progress line ("已处理 %d 文件...") set at most every 100 ms rather than
// for every few items, and the window's events served every few milliseconds, so input is seen at
// once while a fast item costs no more than its own file-system calls.
class RunPacing {
public:
    // `waitingText` names, with %1, the folder a rename that takes long waits for.
    RunPacing(IRenameHost& host, QString statusText, QString waitingText = QString());

    // After each item; `processed` is the count the progress line shows.
    void AfterItem(int64_t processed);
    // The count now, whatever the rhythm: a box about to stop the run shows over the count it stops at.
    static void ShowCount(IRenameHost& host, int64_t processed);
    // Escape or Alt held or pressed since the last call, or the window asked to close.
    bool StopAsked();
    // Between the steps of work that is no item (collecting the pairs, sorting out the undo list):
    // the window's events alone, as often as between items.
    void ServeEvents();
    // Between looks at the renames' thread, `done` being how many of its renames have ended and `folder` the
    // folder of the one under way: once that one has taken kWaitToldMs, the status line and the progress popup
    // say which folder the run waits for (a share that stopped answering), until the thread goes on.
    void WaitingOn(size_t done, const QByteArray& folder);

private:
    IRenameHost& m_host;
    QString m_statusText;
    QString m_waitingText;
    size_t m_waitDone = SIZE_MAX;
    QElapsedTimer m_sinceWaitBegan;
    QElapsedTimer m_sinceWaitTold;
    QElapsedTimer m_sincePump;
    QElapsedTimer m_sinceProgressText;
    int64_t m_shownCount = -1;
};
