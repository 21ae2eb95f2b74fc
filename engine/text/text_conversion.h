#pragma once

#include <QByteArray>
#include <QString>

// Conversions between the program's UTF-16 texts and the UTF-8 byte strings that regular-expression
// engines, V8 and base64 want.
QString Utf8ToWide(const QByteArray& utf8);
QByteArray WideToUtf8(const QString& text);

QString IntToString(int value);
