#pragma once

#include <QRect>
#include <QString>

class QWindow;

// The available area (without panels) of the screen the window is on, or of the primary screen
// for no window; false without a screen.
bool GetWorkAreaOfWindow(const QWindow* window, QRect& area);
// Opens a file, folder or web address with the desktop's default application.
bool OpenWithShell(const QString& target);
// Whether a link of an HTML text may be opened: http, https and mailto only, any case.
bool IsWebLink(const QString& target);
// Opens such a link with the desktop's default application, never through a shell; anything
// else (files, scripts, other schemes) is refused. True when the desktop took it.
bool OpenWebLink(const QString& target);
// Handles pending events: one pass, or with all up to 101 of them. False once the application
// is shutting down, so that loops stop.
bool PumpMessages(bool all);
