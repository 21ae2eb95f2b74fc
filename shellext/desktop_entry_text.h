#pragma once

#include <QString>

// Texts of desktop entry files.

// A value escaped as a desktop entry string: backslash and control characters.
QString DesktopEntryString(const QString& text);

// One argument of an Exec key, always quoted, with "%" doubled so it is never a field code,
// then escaped as a string value.
QString DesktopExecArgument(const QString& argument);
