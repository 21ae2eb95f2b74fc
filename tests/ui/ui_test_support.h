#pragma once

#include "wait_until.h"

#include <QApplication>
#include <QString>

class QWidget;

// One application for every test of the binary.
inline QApplication& testApplication()
{
    // The shared test main() builds it.
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// Saves a picture of the window for people to look at; tests never compare it.
void SaveScreenshot(QWidget* window, const QString& name);
