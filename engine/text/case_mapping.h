#pragma once

#include <QString>

// Case changes that map one UTF-16 unit at a time, so a text never changes its length ("ß" stays "ß").
// Every ignore-case comparison of the program goes through FoldCaseUnits.
QString LowerCaseUnits(const QString& text);
QString UpperCaseUnits(const QString& text);
QString FoldCaseUnits(const QString& text);
char16_t FoldCaseUnit(char16_t unit);
// The unit LowerCaseUnits makes of one unit.
char16_t LowerCaseUnit(char16_t unit);
