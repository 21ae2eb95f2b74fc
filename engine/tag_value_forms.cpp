#include "engine/tag_value_forms.h"

#include "engine/text/auto_date.h"
#include "engine/text/text_conversion.h"
#include "metadata/properties/property_date_text.h"

#include <QDateTime>

#include <optional>

namespace {

constexpr QStringView kInvalidNameCharacters = u"\\/:*?\"<>|";

// The "/" form first: the shared property-date parser reads the locale's display form, ISO and EXIF.
std::optional<qint64> ParseTagDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const QString& format : {QStringLiteral("yyyy/M/d H:m:s"), QStringLiteral("yyyy/M/d H:m")}) {
        const QDateTime parsed = QDateTime::fromString(trimmed, format);
        if (parsed.isValid())
            return parsed.toSecsSinceEpoch();
    }
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy/M/d"));
    if (date.isValid())
        return date.startOfDay().toSecsSinceEpoch();
    return ParsePropertyDateText(trimmed);
}

} // namespace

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
    if (exifKey && text.size() >= 8) {
        text[4] = u'/';
        text[7] = u'/';
    }
    const std::optional<qint64> parsed = ParseTagDate(text);
    if (!parsed)
        return value;
    return FormatAutoDate(*parsed, autoDate.layout + 1, autoDate.dateSeparator, autoDate.century,
                          TextToInt(autoDate.offsetHours), autoDate.customFormat);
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
