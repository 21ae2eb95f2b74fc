#pragma once

#include <QByteArray>
#include <QString>

// Conversions between the program's UTF-16 texts and the UTF-8 byte strings that regular-expression
// engines, V8 and base64 want.
QString Utf8ToWide(const QByteArray& utf8);
QByteArray WideToUtf8(const QString& text);

QString IntToString(int value);
// Numbers typed into text boxes: leading blanks, an optional sign, then decimal digits up to the first other
// character; no digits give 0, and values beyond int are held at its limits.
int TextToInt(const QString& text);
