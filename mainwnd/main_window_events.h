#pragma once

#include "main_commands.h"

#include <QEvent>

// Requests the main window posts to itself, answered once the current handler has returned.
struct MainWindowCommandEvent : QEvent {
    static const QEvent::Type kType;
    explicit MainWindowCommandEvent(int command) : QEvent(kType), command(command) { }
    int command;
};

// Clears the status message and shows the item counts again.
extern const QEvent::Type kResetStatusEvent;
