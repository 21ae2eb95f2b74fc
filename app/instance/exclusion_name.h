#pragma once

#include <QString>

// The name of a per-desktop object: base + "-" + the desktop, which is the user with the display
// ($WAYLAND_DISPLAY, else $DISPLAY without its screen number); base + "-Win9x" when there is no
// display. Characters that cannot stand in a file name become "_".
QString MakeExclusionName(const QString& base);
