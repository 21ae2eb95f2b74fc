#pragma once

#include <QtGlobal>

// The packet a second start sends to the running instance: u32 kind, then 256 UTF-16 units of
// text that nobody reads. Kind 1: a command line waits in the shared area. Kind 2: the command line
// follows the packet, as a u32 byte count and that many bytes of UTF-8, so it is handed over whole
// however many paths it holds. The receiver answers with one byte once it has acted on the packet.
inline constexpr qsizetype kCopyDataPacketSize = 516;
inline constexpr quint32 kCommandLineWaiting = 1;
inline constexpr quint32 kCommandLineFollows = 2;
inline constexpr qsizetype kHandOverCountSize = 4;
// Far above any selection a file manager hands over; a larger count is refused as malformed.
inline constexpr quint32 kMaxHandedOverBytes = 64U << 20U;
inline constexpr int kHandOverTimeoutMs = 3000;
