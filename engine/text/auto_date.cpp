/*
 * Builds a strftime pattern from the Auto Date panel's choices and fills it from a broken-down
 * time. FormatAutoDate starts from Unix seconds and converts them to local time. FormatAutoDateOle
 * starts from a stored wall-clock date, shifts it by the hour offset in linear seconds, and breaks
 * it into fields with no time-zone step. Both use BuildDateFormat for the pattern and
 * FormatBrokenDownTime for the text, which caps its length.
 */
#include "engine/text/auto_date.h"

#include "engine/text/time_conversion.h"

#include <QByteArray>
#include <QStringList>

#include <ctime>

namespace {

constexpr qint64 kSecondsPerHour = 3600;
constexpr qsizetype kMaxAutoDateLength = 127;
constexpr qsizetype kMaxOleDateLength = 255;

// Empty when the layout is unknown or the custom format is rejected.
QString BuildDateFormat(int layout, const QString& separator, bool fourDigitYear, const QString& customFormat)
{
    if (layout == 10)
        return IsValidDateFormat(customFormat) ? customFormat : QString();
    if (layout < 1 || layout > 9)
        return QString();
    const QString year = fourDigitYear ? QStringLiteral("%Y") : QStringLiteral("%y");
    // Layouts come in groups of three: 1 to 3 are day-month-year, 4 to 6 month-day-year, 7 to 9
    // year-month-day. Within a group the remainder picks no time, hours and minutes, or hours,
    // minutes and seconds. Layout 8 with "-" and a four-digit year gives "%Y-%m-%d-%H-%M".
    const int order = (layout - 1) / 3;
    QStringList codes;
    if (order == 0)
        codes = {QStringLiteral("%d"), QStringLiteral("%m"), year};
    else if (order == 1)
        codes = {QStringLiteral("%m"), QStringLiteral("%d"), year};
    else
        codes = {year, QStringLiteral("%m"), QStringLiteral("%d")};
    const int timeParts = (layout - 1) % 3;
    if (timeParts >= 1)
        codes << QStringLiteral("%H") << QStringLiteral("%M");
    if (timeParts == 2)
        codes << QStringLiteral("%S");
    // A "%" typed as separator is text, not the start of a conversion.
    QString escaped = separator;
    escaped.replace(u'%', QStringLiteral("%%"));
    return codes.join(escaped);
}

// Empty when the result is longer than `maxLength` characters.
QString FormatBrokenDownTime(const std::tm& fields, const QString& format, qsizetype maxLength)
{
    const QByteArray pattern = format.toUtf8();
    // Every conversion allowed expands to less than 64 bytes.
    QByteArray buffer(pattern.size() * 64 + 64, Qt::Uninitialized);
    // strftime returns 0 when the output does not fit, which then reads as an empty text.
    const size_t length = std::strftime(buffer.data(), size_t(buffer.size()), pattern.constData(), &fields);
    const QString text = QString::fromUtf8(buffer.constData(), qsizetype(length));
    return text.size() > maxLength ? QString() : text;
}

}  // namespace

bool IsValidDateFormat(const QString& format)
{
    static const QString allowed = QStringLiteral("aAbBcdHIjmMpSUwWxXyYzZ%");
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        if (i + 1 >= format.size() || !allowed.contains(format[i + 1]))
            return false;
        // Skipping the character after "%" lets "%%" pass without its second "%" being read as the
        // start of a new conversion. A "%" at the very end rejects the whole format.
        ++i;
    }
    return true;
}

QString FormatAutoDate(qint64 unixTime, int layout, const QString& separator, bool fourDigitYear, int offsetHours,
                       const QString& customFormat)
{
    const QString format = BuildDateFormat(layout, separator, fourDigitYear, customFormat);
    if (format.isEmpty())
        return QString();
    // The hour offset moves the Unix time before conversion. A result before 1970 gives an empty
    // text.
    const qint64 shifted = unixTime + qint64(offsetHours) * kSecondsPerHour;
    if (shifted < 0)
        return QString();
    std::tm fields {};
    const std::time_t seconds = std::time_t(shifted);
    // localtime_r fills the fields in the local zone. A failed conversion, or a year past 3000,
    // gives an empty text.
    if (!localtime_r(&seconds, &fields) || fields.tm_year + 1900 > 3000)
        return QString();
    return FormatBrokenDownTime(fields, format, kMaxAutoDateLength);
}

QString FormatAutoDateOle(const OleDateTime& date, int layout, const QString& separator, bool fourDigitYear,
                          int offsetHours, const QString& customFormat)
{
    if (date.status == OleDateTime::Status::Null)
        return QString();
    const QString format = BuildDateFormat(layout, separator, fourDigitYear, customFormat);
    if (format.isEmpty())
        return QString();
    OleDateTime shifted = date;
    // An offset of 0, or a date outside the range, leaves the date as it stands.
    if (offsetHours != 0 && date.IsInRange())
        shifted = OleDateTime::FromLinearSeconds(date.ToLinearSeconds() + qint64(offsetHours) * kSecondsPerHour);
    QDate day;
    QTime time;
    // A date that cannot be broken into day and time gives the fixed text "Invalid DateTime"
    // rather than an empty one.
    if (!shifted.BreakDown(day, time))
        return QStringLiteral("Invalid DateTime");
    // This path allows up to 255 characters, against 127 in FormatAutoDate.
    return FormatBrokenDownTime(BrokenDownTime(day, time), format, kMaxOleDateLength);
}
