#pragma once

#include <QtGlobal>

// The packet a second start sends to the running instance: u32 kind, then 256 UTF-16 units of
// text that nobody reads. The receiver answers with one byte once it has acted on the packet.
inline constexpr qsizetype kCopyDataPacketSize = 516;
inline constexpr quint32 kCommandLineWaiting = 1;
inline constexpr int kHandOverTimeoutMs = 3000;
