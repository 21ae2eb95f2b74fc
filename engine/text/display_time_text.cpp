/*
 * Formats a Unix time as the locale's short date, a blank, and its long time without the zone
 * marker. The constructor parses the time format into TimePart pieces and turns on the composed
 * route only when parsing succeeds and MatchesLocale finds, for sample dates and times, the same
 * text that QLocale gives. AppendTo then takes local fields from localtime_r, reuses date texts
 * cached by year, month and day, and builds the time with AppendTime. When composition is off,
 * localtime_r fails, or the local year lies outside 1601 to 9999, the text comes from
 * FileTimeToLocalSystemTime and QLocale instead.
 */
#include "engine/text/display_time_text.h"

#include "engine/text/time_conversion.h"

#include <QByteArray>

#include <ctime>

namespace {

// When the cache reaches this size it is emptied whole, which bounds its memory.
constexpr int kMostKeptDates = 4096;
// Moments from 1601 to 9999, the years that four digits show; the rest take QLocale's way.
constexpr qint64 kFirstComposedTime = -kSecondsFrom1601To1970;
// This is 9999-12-31 23:59:59 in UTC. A local offset can still move the year past 9999, which the
// year check in AppendTo catches.
constexpr qint64 kLastComposedTime = 253402300799;

// Local time as the C library gives it, reading TZ again only when it changed (as QDateTime does).
bool LocalFields(qint64 unixTime, std::tm& fields)
{
    // Each thread keeps the TZ value it last applied and calls tzset again only when TZ appears,
    // disappears or changes its text.
    thread_local QByteArray zone;
    thread_local bool zoneRead = false;
    const char* current = std::getenv("TZ");  // NOLINT(concurrency-mt-unsafe): only start-up sets it
    if (!zoneRead || (current ? zone != current : !zone.isNull())) {
        ::tzset();
        zone = current ? QByteArray(current) : QByteArray();
        zoneRead = true;
    }
    const std::time_t time = std::time_t(unixTime);
    return ::localtime_r(&time, &fields) != nullptr;
}

// Expects 0 to 99. With padding, 7 gives "07"; without it, "7".
void AppendNumber(QString& out, int value, bool padded)
{
    if (padded || value >= 10)
        out += QChar(u'0' + value / 10);
    out += QChar(u'0' + value % 10);
}

}  // namespace

DisplayTimeText::DisplayTimeText(const QLocale& locale) : m_locale(locale)
{
    m_dateFormat = m_locale.dateFormat(QLocale::ShortFormat);
    // The long time format is the one with seconds; its time-zone name has no place in a list column.
    m_timeFormat = m_locale.timeFormat(QLocale::LongFormat);
    m_timeFormat.remove(u't');
    m_timeFormat = m_timeFormat.trimmed();
    // Parsing must come first: MatchesLocale builds its samples from m_timeParts.
    m_composed = ParseTimeFormat() && MatchesLocale();
}

bool DisplayTimeText::ParseTimeFormat()
{
    const QString& format = m_timeFormat;
    // Each step takes a run of equal characters. For "h:mm:ss AP" this yields Hour12, ":", padded
    // Minute, ":", padded Second, " ", then AmPm.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        TimePart part;
        if (c == u'\'') {
            // Quoted text; two quotes in a row stand for one.
            qsizetype end = i + 1;
            // A run of exactly two quotes stands for one literal quote. Otherwise the text runs to
            // the closing quote, and doubled quotes inside it keep one quote each.
            if (run == 2) {
                part.text = QStringLiteral("'");
                end = i + 2;
            } else {
                while (end < format.size()) {
                    if (format[end] == u'\'' && end + 1 < format.size() && format[end + 1] == u'\'') {
                        part.text += u'\'';
                        end += 2;
                    } else if (format[end] == u'\'') {
                        ++end;
                        break;
                    } else {
                        part.text += format[end++];
                    }
                }
            }
            m_timeParts.push_back(part);
            i = end;
            continue;
        }
        if (c == u'A' || c == u'a') {
            const bool upper = c == u'A';
            part.kind = TimePart::AmPm;
            part.am = upper ? m_locale.amText().toUpper() : m_locale.amText().toLower();
            part.pm = upper ? m_locale.pmText().toUpper() : m_locale.pmText().toLower();
            i += 1;
            // "AP" or "ap" is a single marker, so the "P" is consumed with it.
            if (i < format.size() && format[i] == (upper ? u'P' : u'p'))
                ++i;
            m_timeParts.push_back(part);
            continue;
        }
        if (c.isLetter()) {
            // A letter other than h, H, m or s, or a run such as "hhh", returns false, which
            // leaves every text to QLocale.
            if (run > 2)
                return false;
            part.padded = run == 2;
            if (c == u'h')
                part.kind = TimePart::Hour12;
            else if (c == u'H')
                part.kind = TimePart::Hour24;
            else if (c == u'm')
                part.kind = TimePart::Minute;
            else if (c == u's')
                part.kind = TimePart::Second;
            else
                return false;
        } else {
            // Any other run, such as ":" or a blank, is copied as it stands.
            part.text = QString(run, c);
        }
        m_timeParts.push_back(part);
        i += run;
    }
    // "h" counts to 12 only beside an AM/PM marker.
    bool hasAmPm = false;
    for (const TimePart& part : m_timeParts)
        hasAmPm = hasAmPm || part.kind == TimePart::AmPm;
    if (!hasAmPm) {
        for (TimePart& part : m_timeParts) {
            if (part.kind == TimePart::Hour12)
                part.kind = TimePart::Hour24;
        }
    }
    return true;
}

void DisplayTimeText::AppendTime(QString& out, int hour, int minute, int second) const
{
    for (const TimePart& part : m_timeParts) {
        switch (part.kind) {
        case TimePart::Text:
            out += part.text;
            break;
        case TimePart::Hour12:
            // Hour 0 shows as 12 and hour 13 as 1; the AmPm part tells the halves apart.
            AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, part.padded);
            break;
        case TimePart::Hour24:
            AppendNumber(out, hour, part.padded);
            break;
        case TimePart::Minute:
            AppendNumber(out, minute, part.padded);
            break;
        case TimePart::Second:
            AppendNumber(out, second, part.padded);
            break;
        case TimePart::AmPm:
            out += hour < 12 ? part.am : part.pm;
            break;
        }
    }
}

// Locales with digits of their own, or formats this does not read alike, keep QLocale's texts.
bool DisplayTimeText::MatchesLocale()
{
    // Compares the composed text for eight times, covering midnight, noon, single-digit fields and
    // both halves of the day, on two dates with QLocale's text for the joined format. Any
    // difference, such as a locale with digits of its own, makes this return false.
    const QString fullFormat = m_dateFormat + u' ' + m_timeFormat;
    for (const QTime time : {QTime(0, 0, 0), QTime(0, 5, 9), QTime(1, 2, 3), QTime(11, 59, 59), QTime(12, 0, 0),
                             QTime(12, 30, 45), QTime(13, 4, 5), QTime(23, 59, 59)}) {
        for (const QDate date : {QDate(1999, 12, 31), QDate(2024, 2, 9)}) {
            QString composed = m_locale.toString(date, m_dateFormat) + u' ';
            AppendTime(composed, time.hour(), time.minute(), time.second());
            if (composed != m_locale.toString(QDateTime(date, time), fullFormat))
                return false;
        }
    }
    return true;
}

QString DisplayTimeText::Format(qint64 unixTime)
{
    QString text;
    AppendTo(text, unixTime);
    return text;
}

void DisplayTimeText::AppendTo(QString& out, qint64 unixTime)
{
    std::tm fields {};
    // The range test runs first so that localtime_r never sees a time outside the years it checks.
    // The year test after it catches local offsets that cross 1601 or 9999.
    if (!m_composed || unixTime <= kFirstComposedTime || unixTime > kLastComposedTime || !LocalFields(unixTime, fields)
        || fields.tm_year + 1900 < 1601 || fields.tm_year + 1900 > 9999) {
        const QDateTime local = FileTimeToLocalSystemTime(unixTime);
        // An invalid result appends nothing, so Format returns an empty text.
        if (local.isValid())
            out += m_locale.toString(local, m_dateFormat + u' ' + m_timeFormat);
        return;
    }
    // The month and day fill the last four decimal digits. For 2024-02-09, tm_year is 124 and the
    // key is 1240209.
    const qint64 dateKey = qint64(fields.tm_year) * 10000 + (fields.tm_mon + 1) * 100 + fields.tm_mday;
    auto date = m_dates.constFind(dateKey);
    if (date == m_dates.cend()) {
        if (m_dates.size() >= kMostKeptDates)
            m_dates.clear();
        date = m_dates.insert(
            dateKey, m_locale.toString(QDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday), m_dateFormat));
    }
    if (out.isEmpty())
        out.reserve(date->size() + 16);
    out += *date;
    out += u' ';
    AppendTime(out, fields.tm_hour, fields.tm_min, fields.tm_sec);
}
