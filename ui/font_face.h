#pragma once

#include <QString>

// Whether a font family of that name is installed (names compare ignoring case).
bool FontFaceExists(const QString& faceName);
