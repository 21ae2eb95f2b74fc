#pragma once

#include <QLocale>
#include <QString>

// The value in base 2 to 36 (upper-case digit letters; only base 10 is signed), or as letters: base 37
// "A".."Z", base 38 "a".."z" (bijective: 1 is a, 27 is aa). Padded on the left to `padWidth`.
QString FormatNumberInBase(qint64 value, int base, int padWidth);
// A plain number ("-1234.5") with the locale's separators; `digits` -1 keeps the input's decimals.
// Text that is not such a number comes back unchanged.
QString FormatNumberGrouped(const QString& number, int digits, const QLocale& locale = QLocale::system());
// Byte count as whole kilobytes (rounded up past half) with " KB".
QString FormatSizeInKilobytes(quint64 bytes, const QLocale& locale = QLocale::system());

// Longest padding any caller gets: longer would only build texts no file name can hold.
inline constexpr int kMaxNumberPadWidth = 255;
