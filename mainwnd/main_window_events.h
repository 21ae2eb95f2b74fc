#pragma once

#include <QEvent>

// Requests the main window posts to itself, answered once the current handler has returned.
struct MainWindowCommandEvent : QEvent {
    static const QEvent::Type kType;
    explicit MainWindowCommandEvent(int command) : QEvent(kType), command(command) {}
    int command;
};

// Clears the status message and shows the item counts again.
extern const QEvent::Type kResetStatusEvent;

// Command numbers of the main window that are posted or bound to keys.
inline constexpr int kCommandRefreshFiles = 32774;
inline constexpr int kCommandUndoRename = 32775;
inline constexpr int kCommandResetAllCriteria = 32828;
inline constexpr int kCommandWriteUndoBatch = 32850;
inline constexpr int kCommandExit = 32771;
