#pragma once

#include <QString>

// Decodes a comma-separated list of characters: one character stands for itself, two are a hexadecimal
// code, three a decimal code (1 to 255). Any bad item makes `valid` false and the result empty.
QString ParseCharacterCodeList(const QString& list, bool& valid);
