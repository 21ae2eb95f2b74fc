/*
 * Reads a date text back by trying the system locale's short, long and narrow formats, each first
 * as a date and time and then as a date alone at the start of that day, and lastly ISO and Qt's
 * text format, converted to local time.
 */
#include "item_date_text.h"

#include <QLocale>

QDateTime ParseItemDateText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QLocale locale = QLocale::system();
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat}) {
        QDateTime parsed = locale.toDateTime(trimmed, format);
        if (parsed.isValid())
            return parsed;
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date.startOfDay();
    }
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(trimmed, Qt::TextDate);
    // A text that matches none of these gives an invalid QDateTime.
    return parsed.isValid() ? parsed.toLocalTime() : QDateTime();
}
