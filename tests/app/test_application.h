#pragma once

#include <QApplication>

// One application for every test of the binary that needs windows or the clipboard.
inline QApplication& testApplication()
{
    // The shared test main() builds it.
    return *static_cast<QApplication*>(QCoreApplication::instance());
}
