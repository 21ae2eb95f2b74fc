#include "script_data_provider.h"
#include "script_functions.h"
#include "script_values.h"
#include "script_watchdog.h"

#include "engine/text/time_conversion.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <climits>

namespace {

bool HasPrefix(const QString& key, QLatin1String prefix)
{
    return key.startsWith(prefix, Qt::CaseInsensitive);
}

// False on a read failure; an absent value reads as empty.
// The file's size bounds the time a read takes, so it does not count against the script's time limit.
bool LookUpProperty(const QString& key, bool digestsToo, QString& value)
{
    const ScriptWatchdog::PauseScope readingFile;
    ScriptDataProvider& provider = CurrentScriptDataProvider();
    const QString path = ScriptItemPath();
    value.clear();
    if (HasPrefix(key, QLatin1String("exif:")))
        return provider.ReadExifProperty(path, key, value) >= 0;
    if (digestsToo && HasPrefix(key, QLatin1String("hash:"))) {
        QString digest;
        if (provider.ReadFileDigest(path, key.toLower(), digest))
            value = digest;
        return true;
    }
    return provider.ReadFileProperty(path, key, value) >= 0;
}

// The texts a date property comes in: EXIF's "yyyy:MM:dd HH:mm:ss" (colons already turned into slashes),
// the display form of the property store, and the user's locale forms.
QDateTime ParseLocalDateTime(const QString& text)
{
    const QLocale locale = QLocale::system();
    QString displayTime = locale.timeFormat(QLocale::LongFormat);
    displayTime.remove(u't');
    const QString formats[] = {
        QStringLiteral("yyyy/M/d H:m:s"),
        QStringLiteral("yyyy/M/d H:m"),
        locale.dateFormat(QLocale::ShortFormat) + u' ' + displayTime.trimmed(),
        locale.dateTimeFormat(QLocale::ShortFormat),
        locale.dateTimeFormat(QLocale::LongFormat),
    };
    for (const QString& format : formats) {
        QDateTime parsed = locale.toDateTime(text, format);
        if (parsed.isValid())
            return parsed;
    }
    QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    for (const QString& format : {QStringLiteral("yyyy/M/d"), locale.dateFormat(QLocale::ShortFormat),
                                  locale.dateFormat(QLocale::LongFormat)}) {
        const QDate date = locale.toDate(text, format);
        if (date.isValid())
            return date.startOfDay();
    }
    return {};
}

// A wall-clock time that a clock change skipped ("2023/03/12 02:30:00" in New York) has no local date, so
// the parse above fails; it reads as the time the clock shows instead, as the EXIF reader's dates do. 0 for
// any other text.
qint64 SkippedLocalSeconds(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return 0;
    return LocalWallClockToUnixTime(QDate::fromString(parts[0], QStringLiteral("yyyy/M/d")),
                                    QTime::fromString(parts[1], QStringLiteral("H:m:s")));
}

// Digits and blanks kept, then read as a decimal number from the start; held to the 32-bit range.
int PropertyNumber(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u' ')
            kept += c;
    }
    qint64 number = 0;
    for (const QChar c : QStringView(kept).trimmed()) {
        if (c == u' ')
            break;
        number = std::min<qint64>(number * 10 + (c.unicode() - u'0'), INT_MAX);
    }
    return int(number);
}

}  // namespace

void ScriptFileProperty(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 1)
        return ThrowScriptText(isolate, QStringLiteral("'fileProperty' function, bad parameters"));
    QString value;
    if (LookUpProperty(ScriptValueText(isolate, info[0]), true, value))
        info.GetReturnValue().Set(ToScriptString(isolate, value));
}

void ScriptFilePropertyDate(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 1)
        return ThrowScriptText(isolate, QStringLiteral("'filePropertyDate' function, bad parameters"));
    const QString key = ScriptValueText(isolate, info[0]);
    QString value;
    if (!LookUpProperty(key, false, value) || value.isEmpty())
        return;
    if (HasPrefix(key, QLatin1String("exif:"))) {
        for (const qsizetype separator : {4, 7}) {
            if (separator < value.size())
                value[separator] = u'/';
        }
    }
    const QDateTime local = ParseLocalDateTime(value.trimmed());
    const qint64 seconds = local.isValid() ? local.toSecsSinceEpoch() : SkippedLocalSeconds(value.trimmed());
    if (seconds > 0)
        info.GetReturnValue().Set(ScriptUnixTimeDate(isolate, seconds));
}

void ScriptFilePropertyNum(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 1)
        return ThrowScriptText(isolate, QStringLiteral("'filePropertyNum' function, bad parameters"));
    QString value;
    if (LookUpProperty(ScriptValueText(isolate, info[0]), false, value) && !value.isEmpty())
        info.GetReturnValue().Set(v8::Integer::New(isolate, PropertyNumber(value)));
}
