#pragma once

#include <QApplication>

// One application for every test of the binary that needs windows or the clipboard.
inline QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
