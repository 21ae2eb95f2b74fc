/*
 * Converts EXIF date texts. ParseExifDateTime reads fixed-position fields and converts them
 * through the C library's local time, falling back to a fixed date when the fields or the
 * conversion fail. ExifFormDateText rewrites an ISO 8601 date into the colon form.
 */
#include "metadata/exif/exif_date.h"

#include "engine/text/time_conversion.h"

#include <QRegularExpression>

#include <cctype>
#include <cstdlib>
#include <ctime>

namespace {

// atoi of the characters [from, from + length), which may lie past the end of the text.
int FieldAt(const QByteArray& text, qsizetype from, qsizetype length)
{
    if (from >= text.size())
        return 0;
    // atoi stops at the first non-digit, so "2021:07:04 10:11:12" gives 2021, 7, 4, 10, 11 and 12
    // from offsets 0, 5, 8, 11, 14 and 17. A text cut short gives 0 for the missing fields.
    const QByteArray field = text.mid(from, length);
    return std::atoi(field.constData());
}

int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second, int isDst)
{
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // isDst -1 lets mktime decide daylight saving from the date; the fallback passes 0.
    parts.tm_isdst = isDst;
    return static_cast<int64_t>(std::mktime(&parts));
}

}  // namespace

int64_t ParseExifDateTime(const QByteArray& text, int lowestYear, int fallbackYear)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const int year = FieldAt(trimmed, 0, 4);
    const int month = FieldAt(trimmed, 5, 2);
    const int day = FieldAt(trimmed, 8, 2);
    const int hour = FieldAt(trimmed, 11, 2);
    const int minute = FieldAt(trimmed, 14, 2);
    const int second = FieldAt(trimmed, 17, 2);

    const bool inRange = year >= lowestYear && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0
                         && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    int64_t seconds = -1;
    if (inRange)
        seconds = LocalSeconds(year, month, day, hour, minute, second, -1);
    // mktime returns -1 on failure, and any time before 1970 is negative too, so both take the
    // fallback.
    if (seconds < 0)
        seconds = LocalSeconds(fallbackYear, 1, 1, 23, 59, 59, 0);
    return FileTimeToLocalCTimeSeconds(seconds);
}

QString ExifFormDateText(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return text;
    // Absent time parts become "00", so "2021-07-04" gives "2021:07:04 00:00:00".
    const auto field = [&match](int n) { return match.hasCaptured(n) ? match.captured(n) : QStringLiteral("00"); };
    return QStringLiteral("%1:%2:%3 %4:%5:%6").arg(field(1), field(2), field(3), field(4), field(5), field(6));
}
