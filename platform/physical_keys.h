#pragma once

#include <optional>

// The keyboard as the display server sees it now. Key events tell a program only about keys pressed and
// released in its own windows, and a release that goes to a window closed by the key's own press is
// never delivered; the display server still knows. Keys are Windows virtual-key numbers; only Escape
// (0x1B) and Alt (0x12) are known here. Without an X11 display the answer is unknown.
std::optional<bool> IsPhysicalKeyDown(int virtualKey);
