#pragma once

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

class QAbstractButton;

// Tests answer the program's modal windows as a person would, from a timer that runs in the window's
// own event loop while the code under test waits in it. A tick takes the active modal window when it
// is a `Window` (a QDialog, a QMessageBox, a dialog class of the program) and leaves any other alone.
// Served once, the timer stops before the window is served, so an event loop that serving runs (a
// click that opens the next box, a wait) is not served by it again.
enum class ModalTimes { Once, EveryTick };

template <class Window = QWidget>
void ServeModalsOn(QTimer& timer, ModalTimes times, std::type_identity_t<std::function<void(Window&)>> serve)
{
    QObject::connect(&timer, &QTimer::timeout, &timer, [&timer, times, serve = std::move(serve)] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window)
            return;
        if (times == ModalTimes::Once)
            timer.stop();
        serve(*window);
    });
}

// Serves modal windows while it lives, every `intervalMs` from its making until Stop.
template <class Window = QWidget> class ModalDriver {
public:
    ModalDriver(ModalTimes times, std::function<void(Window&)> serve, int intervalMs = 20)
    {
        ServeModalsOn<Window>(m_timer, times, std::move(serve));
        m_timer.start(intervalMs);
    }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    void Stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Serves the next modal window from a timer that deletes itself once it has; whoever gives up an
// answer that never came deletes the timer, so that it cannot answer a later window.
template <class Window = QWidget>
QTimer* ServeNextModal(std::type_identity_t<std::function<void(Window&)>> serve, int intervalMs = 20)
{
    auto* timer = new QTimer;
    // Deleted after serving: a wait inside `serve` would otherwise delete what runs it.
    ServeModalsOn<Window>(*timer, ModalTimes::Once, [timer, serve = std::move(serve)](Window& window) {
        serve(window);
        timer->deleteLater();
    });
    timer->start(intervalMs);
    return timer;
}

// The buttons that answer a box, visible and not check boxes, left to right on the screen.
QList<QAbstractButton*> AnswerButtons(const QWidget& box);

// The texts of the box's labels, empty ones included, in the order the box holds them; a message too long
// for a label scrolls in a view of its own, whose text comes first.
QStringList LabelTexts(const QWidget& box);
