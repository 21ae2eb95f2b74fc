#pragma once

#include <QString>

// The help line of a control of the rename warning or the jump-to-path dialog, shown by F1 when it
// has the focus; empty when the control has none.
QString DialogControlHelpText(int controlId);
