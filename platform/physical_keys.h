#pragma once

#include <optional>

// The keyboard as the display server sees it now. Key events tell a program only about keys pressed and
// released in its own windows, and a release that goes to a window closed by the key's own press is
// never delivered; the display server still knows. Only the cancel keys, Escape and Alt, are asked,
// both in one round trip. Without an X11 display the answer is unknown.
struct PhysicalCancelKeys {
    bool escape = false;
    bool alt = false;
};
std::optional<PhysicalCancelKeys> QueryPhysicalCancelKeys();
