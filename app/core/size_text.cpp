/*
 * Turns a byte count into display text, either as the locale's grouped number followed by a blank,
 * or in the largest binary unit not above it with two decimals.
 */
#include "app/core/size_text.h"

namespace {

constexpr quint64 kKilobyte = 1024;
constexpr quint64 kMegabyte = kKilobyte * 1024;
constexpr quint64 kGigabyte = kMegabyte * 1024;

QString twoDecimals(quint64 bytes, quint64 unit, const QLocale& locale)
{
    return locale.toString(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 2);
}

}  // namespace

QString FormatSizeText(quint64 bytes, bool mixedUnits, const QLocale& locale)
{
    if (!mixedUnits)
        return locale.toString(bytes) + u' ';
    // Zero gets no unit, unlike 1 to 1023, which get " B".
    if (bytes == 0)
        return QStringLiteral("0 ");
    if (bytes < kKilobyte)
        return locale.toString(bytes) + QStringLiteral(" B");
    // 1536 bytes: 1536 / 1024 = 1.5, shown as "1.50 KB".
    if (bytes < kMegabyte)
        return twoDecimals(bytes, kKilobyte, locale) + QStringLiteral(" KB");
    if (bytes < kGigabyte)
        return twoDecimals(bytes, kMegabyte, locale) + QStringLiteral(" MB");
    return twoDecimals(bytes, kGigabyte, locale) + QStringLiteral(" GB");
}
