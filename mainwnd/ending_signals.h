#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM (what a logout sends), SIGHUP and SIGINT end the program as a close of its window does, saves
// included, while the object lives: the signal only wakes the window's thread, which calls `end`. A second
// such signal gives this desktop's instance up and ends the process at once, for a window that cannot get
// to its close. The desktop session's end (commitDataRequest, saveStateRequest) calls `end` too.
class EndingSignals : public QObject {
    Q_OBJECT

public:
    explicit EndingSignals(std::function<void()> end);
    ~EndingSignals() override;
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

private:
    std::function<void()> m_end;
    QSocketNotifier* m_notifier = nullptr;
};
