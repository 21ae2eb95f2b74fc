#pragma once

#include <QString>

// Keys, input and desktop state. Keys are Windows virtual-key numbers (key_state.h).

// Shift, Ctrl and Alt are asked of the window system; other keys of the key tracker.
bool IsKeyDown(int virtualKey);
// flags 1 Ctrl, 2 Shift, 4 Alt: each flagged key down and each other one up.
bool ModifiersMatch(unsigned flags);
// flags 1: Right, Left, Home or End down; 2: Page Down, Down, Up or Page Up down.
bool IsNavigationKeyDown(unsigned flags);
// The key's name as the keyboard shows it; empty for a key without one.
QString GetKeyNameText(int virtualKey, bool extended);
qint64 GetLastInputTick();
qint64 GetIdleMilliseconds();
// The desktop's theme is a high-contrast one.
bool IsHighContrastOn();
// Linux has no narrator: false.
bool IsNarratorRunning();
// An assistive technology is listening to the program.
bool IsScreenReaderActive(bool includeNarrator);
// Neither is known without the desktop's session service: false.
bool IsScreenSaverRunning();
bool IsWorkstationLocked();
// A 64-bit program on a 64-bit system: false.
bool IsWow64();
// No session service to ask: false, as when the function is missing.
bool BlockShutdownWithReason(const QString& reason);
bool UnblockShutdown();
// Handles every pending event.
void PumpDialogMessages();
