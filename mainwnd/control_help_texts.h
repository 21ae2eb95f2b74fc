#pragma once

#include <QString>

// The help line of a main-window control, shown when help is asked for on it; empty when the
// control has none.
QString ControlHelpText(int controlId);
