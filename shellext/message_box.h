#pragma once

#include <QString>

// Shows a message to the user through the program that loaded the extension: that program
// provides `extern "C" void QmkShowMessageBox(const char16_t* text, const char16_t* caption)`.
// Without one the message goes to the standard error stream.
void MessageBoxW(const QString& text, const QString& caption);
