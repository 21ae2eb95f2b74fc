/*
 * Converts numbers to and from text with the current QLocale, rounds doubles to int with clamping,
 * updates bit flags under a mask, and builds error texts and folder paths. The functions keep no
 * state; each suffix form calls its plain form and appends the suffix.
 */
#include "app/core/general_numbers.h"

#include "platform/fileops/system_error_text.h"

#include <QLocale>

#include <cerrno>
#include <cmath>
#include <cstdlib>

double StringToDouble(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString plain = text;
    // The locale separator becomes "." only when the text has no "." yet: with a ',' locale "3,5"
    // reads as 3.5, while "1.234,5" keeps its comma and reads as 1.234.
    if (!text.contains(u'.')) {
        const QString separator = QLocale().decimalPoint();
        if (separator != QStringLiteral("."))
            plain.replace(separator, QStringLiteral("."));
    }
    // strtod reads the leading number as the runtime's conversion does, in the "C" locale Qt keeps.
    const QByteArray latin = plain.toLatin1();
    // strtod stops at the first character that cannot continue a number and gives 0 when it reads
    // none.
    return std::strtod(latin.constData(), nullptr);
}

QString DoubleToText(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals < 0 ? 6 : decimals);
}

QString DoubleToTextWithSuffix(double value, int decimals, const QString& suffix)
{
    return DoubleToText(value, decimals) + suffix;
}

QString IntToText(qint32 value)
{
    return QString::number(value);
}

QString IntToTextWithSuffix(qint32 value, const QString& suffix)
{
    return IntToText(value) + suffix;
}

QString UIntToText(quint32 value)
{
    return QString::number(value);
}

QString UIntToTextWithSuffix(quint32 value, const QString& suffix)
{
    return UIntToText(value) + suffix;
}

QString FormatCurrencyText(double value)
{
    return QLocale().toCurrencyString(value);
}

int RoundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Adding or subtracting one half before truncation rounds halves away from zero: 2.5 gives 3,
    // and -2.5 gives -3.
    const double rounded = value > 0 ? value + 0.5 : value - 0.5;
    // Out-of-range conversions are undefined: clamp instead.
    if (rounded >= 2147483647.0)
        return 2147483647;
    if (rounded <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(rounded);
}

bool SetFlags(quint32& value, quint32 mask, quint32 bits)
{
    // Bits set in bits are set even outside the mask: value 1010b, mask 0011b and bits 0001b give
    // 1000b | 0001b = 1001b, and the result is true.
    const quint32 updated = bits | (value & ~mask);
    const bool changed = updated != value;
    value = updated;
    return changed;
}

bool SetFlag(quint32& value, quint32 flag, bool on)
{
    return SetFlags(value, flag, on ? flag : 0);
}

QString FormatSystemErrorText(int code)
{
    return systemErrorText(code == -1 ? errno : code);
}

QString FormatInFolder(const QString& format, const QString& value, const QString& folder)
{
    QString text = format;
    const qsizetype placeholder = text.indexOf(QStringLiteral("%s"));
    if (placeholder >= 0)
        text.replace(placeholder, 2, value);
    if (folder.isEmpty())
        return text;
    QString joined = folder + u'/' + text;
    // The loop also collapses longer runs and any doubles inside the value: folder "/tmp/", format
    // "log_%s" and value "x" give "/tmp//log_x", then "/tmp/log_x".
    while (joined.contains(QStringLiteral("//")))
        joined.replace(QStringLiteral("//"), QStringLiteral("/"));
    return joined;
}
