#pragma once

#include <QByteArray>
#include <QString>

// Standard base64 with "=" padding to a multiple of four.
QString Base64Encode(const QByteArray& bytes);
// Decoding stops at the first "=" or at the first character outside the alphabet; the bits of an
// unfinished last group that make no whole byte are dropped.
QByteArray Base64Decode(const QString& text);
