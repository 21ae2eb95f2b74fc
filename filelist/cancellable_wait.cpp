/*
 * Runs a nested event loop until a caller-supplied socket notifier wakes it or Escape is pressed.
 * Meanwhile an application-wide event filter swallows keyboard and mouse input, while painting and
 * other events keep being served.
 */
#include "cancellable_wait.h"

#include "wait_cursor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>

namespace {

// Holds the person's input back while a step waits; Escape ends the wait.
class EscapeWatch : public QObject {
public:
    explicit EscapeWatch(QEventLoop& loop) : m_loop(loop) { }
    bool Escaped() const { return m_escaped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                m_escaped = true;
                m_loop.quit();
            }
            // Every key press is swallowed, Escape included, so Escape never also reaches the
            // focused widget.
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::Close:
            // The window manager's close waits; the program's own closing of a popup does not.
            return event->spontaneous() || QObject::eventFilter(watched, event);
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QEventLoop& m_loop;
    bool m_escaped = false;
};

}  // namespace

namespace cancellable_wait {

bool WaitForWake(const std::function<QSocketNotifier*(QObject* receiver, std::function<void()> wake)>& watch)
{
    QEventLoop loop;
    EscapeWatch escape(loop);
    // On the application object the filter sees events for every object, and it is in place before
    // the notifier can wake anything.
    QCoreApplication::instance()->installEventFilter(&escape);
    const WaitCursor busy;
    QSocketNotifier* notifier = watch(&loop, [&loop] { loop.quit(); });
    loop.exec();
    // The notifier is deleted only once the loop has returned, so no wake can reach a loop that
    // has already ended.
    delete notifier;
    QCoreApplication::instance()->removeEventFilter(&escape);
    return !escape.Escaped();
}

}  // namespace cancellable_wait
