#pragma once

#include <QApplication>
#include <QString>

class QWidget;

// One application for every test of the binary.
inline QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A fixture's first member, so that widget members find the application built.
struct ApplicationFirst
{
    ApplicationFirst() { testApplication(); }
};

// Saves a picture of the window for people to look at; tests never compare it.
void SaveScreenshot(QWidget* window, const QString& name);

// Runs the events until the condition holds or a generous time has passed; returns the condition.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs = 10000);

#include <QDeadlineTimer>
#include <QThread>

template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
