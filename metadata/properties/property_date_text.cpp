/*
 * Formats dates for display and parses such texts back. The parser tries the system locale's
 * display format first, then two fixed forms. Parsing matches FormatPropertyDate's output only as
 * long as DisplayFormat agrees with FormatFileTimeForDisplay.
 */
#include "metadata/properties/property_date_text.h"

#include "engine/text/time_conversion.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The format FormatFileTimeForDisplay writes with.
QString DisplayFormat(const QLocale& locale)
{
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removing 't' takes the time-zone field out of the format, so the parsed text carries no
    // zone.
    timeFormat.remove(QLatin1Char('t'));
    return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + timeFormat.trimmed();
}

}  // namespace

QString FormatPropertyDate(int64_t unixTime)
{
    return FormatFileTimeForDisplay(unixTime);
}

std::optional<int64_t> ParsePropertyDateText(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QLocale locale = QLocale::system();
    const QString format = DisplayFormat(locale);
    // When the format has no "yyyy", a year read below 1970 is moved ahead one century. For
    // example, "21" read as 1921 becomes 2021.
    QDateTime parsed = locale.toDateTime(trimmed, format);
    // A two-digit year reads as 19xx; the texts written here are never before 1970.
    if (parsed.isValid() && !format.contains(QLatin1StringView("yyyy")) && parsed.date().year() < 1970)
        parsed = parsed.addYears(100);
    // Each fallback is tried in order, and only while nothing has parsed yet.
    for (const char* fallback : {"yyyy-MM-dd HH:mm:ss", "yyyy:MM:dd HH:mm:ss"}) {
        if (parsed.isValid())
            break;
        parsed = QDateTime::fromString(trimmed, QLatin1StringView(fallback));
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toSecsSinceEpoch();
}
