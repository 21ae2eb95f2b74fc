/*
 * Turns raw tag values into forms a name can hold: a whole number read from the digits and blanks,
 * a date rewritten in the Auto Date layout, or a text with invalid name characters swapped for
 * "-". TagDateForm first tries the cheap slash-form parser, which treats the text as wall-clock
 * time, and only then the general property date parser. When both fail, the value comes back
 * unchanged.
 */
#include "engine/tag_value_forms.h"

#include "engine/text/auto_date.h"
#include "engine/text/ole_date_time.h"
#include "engine/text/text_conversion.h"
#include "metadata/properties/property_date_text.h"

#include <QStringList>

#include <optional>

namespace {

constexpr QStringView kInvalidNameCharacters = u"\\/:*?\"<>|";

// The "/" form ("2021/07/04 10:11:12", time optional) as a wall-clock date: no time-zone look-up, which
// costs a file-system call per row.
std::optional<OleDateTime> ParseSlashDate(const QString& text)
{
    // Splitting on blanks drops empty pieces, so a double blank between date and time still gives
    // two parts. A third part means the text is not this form.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("yyyy/M/d"));
    if (!date.isValid())
        return std::nullopt;
    // With no time part the date stands at midnight. A time is tried with seconds first, then
    // without.
    QTime time(0, 0);
    if (parts.size() == 2) {
        time = QTime::fromString(parts[1], QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(parts[1], QStringLiteral("H:m"));
        if (!time.isValid())
            return std::nullopt;
    }
    const OleDateTime result = OleDateTime::FromDateAndTime(date, time);
    // A date outside the OleDateTime range counts as no date, so TagDateForm falls through to the
    // property parser.
    return result.IsInRange() ? std::optional<OleDateTime>(result) : std::nullopt;
}

}  // namespace

QString TagNumberForm(const QString& value)
{
    QString kept;
    for (QChar c : value) {
        if ((c >= u'0' && c <= u'9') || c == u' ')
            kept += c;
    }
    return QString::number(TextToInt(kept));
}

QString TagDateForm(const QString& value, bool exifKey, const RenameCriteria::AutoDate& autoDate)
{
    QString text = value;
    // EXIF writes "2021:07:04 10:11:12". Overwriting positions 4 and 7 gives "2021/07/04
    // 10:11:12", which ParseSlashDate reads. Only the length is checked, not what stands at those
    // positions.
    if (exifKey && text.size() >= 8) {
        text[4] = u'/';
        text[7] = u'/';
    }
    // The panel's layout is zero-based while the formatters take 1 to 10, so 0 becomes layout 1
    // (day, month, year, no time).
    const int layout = autoDate.layout + 1;
    const int offset = TextToInt(autoDate.offsetHours);
    if (const std::optional<OleDateTime> wallClock = ParseSlashDate(text))
        return FormatAutoDateOle(*wallClock, layout, autoDate.dateSeparator, autoDate.century, offset,
                                 autoDate.customFormat);
    // The one parser of the property texts: the locale's display form, ISO and EXIF forms.
    if (const std::optional<int64_t> parsed = ParsePropertyDateText(text))
        return FormatAutoDate(*parsed, layout, autoDate.dateSeparator, autoDate.century, offset, autoDate.customFormat);
    // The caller gets back its own value, not the copy with slashes, so an EXIF value that is no
    // date is returned untouched.
    return value;
}

QString ReplaceInvalidNameCharacters(const QString& value)
{
    QString result = value;
    for (QChar& c : result) {
        if (kInvalidNameCharacters.contains(c))
            c = u'-';
    }
    return result;
}
