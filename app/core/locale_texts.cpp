/*
 * Answers locale and session questions: separators, date and time patterns, the code page,
 * language numbers, and host and user names. The answers come from QLocale, the C library and the
 * user database. Text getters fall back to a fixed value when the locale gives nothing usable. The
 * time pattern is rewritten from Qt's notation into the program's, where "tt" marks the day half.
 */
#include "app/core/locale_texts.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

#include <langinfo.h>
#include <pwd.h>
#include <unistd.h>

namespace {

QString orDefault(const QString& text, const QString& fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// The first character of a pattern that is no letter and no quote: its separator.
QString separatorOf(const QString& pattern)
{
    // "dd/MM/yyyy" gives "/" and "h:mm" gives ":"; a pattern with only letters and blanks gives
    // empty, which the callers replace with their default.
    for (QChar c : pattern) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return QString(c);
    }
    return {};
}

quint16 languageId(const QLocale& locale)
{
    static const std::pair<const char*, quint16> kIds[] = {
        {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"en_US", 0x0409}, {"en_GB", 0x0809},
        {"de_DE", 0x0407}, {"fr_FR", 0x040C}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"ru_RU", 0x0419},
        {"es_ES", 0x0C0A}, {"it_IT", 0x0410}, {"pt_BR", 0x0416}, {"nl_NL", 0x0413}, {"pl_PL", 0x0415},
    };
    const QString name = locale.name();
    // Only exact locale names in the table match; any other locale gives 0.
    for (const auto& [localeName, id] : kIds) {
        if (name == QLatin1String(localeName))
            return id;
    }
    return 0;
}

}  // namespace

QString GetAmSymbol()
{
    return QLocale().amText();
}

QString GetPmSymbol()
{
    return QLocale().pmText();
}

QString GetDateSeparator()
{
    return orDefault(separatorOf(QLocale().dateFormat(QLocale::ShortFormat)), QStringLiteral("/"));
}

QString GetDecimalSeparator()
{
    return orDefault(QLocale().decimalPoint(), QStringLiteral("."));
}

QString GetListSeparator()
{
    // A comma list separator would clash with a decimal comma, so ";" is used then.
    return GetDecimalSeparator() == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
}

QString GetTimeSeparator()
{
    return orDefault(separatorOf(QLocale().timeFormat(QLocale::ShortFormat)), QStringLiteral(":"));
}

QString GetShortDateFormat(bool withDayName)
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    return withDayName ? QStringLiteral("ddd ") + format : format;
}

QString GetTimeFormatText(bool withSeconds)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Qt's "AP" is the day half ("tt" in the program's patterns); a lone "t" is the zone.
    format.replace(QStringLiteral("AP"), QStringLiteral("\x01")).replace(QStringLiteral("ap"), QStringLiteral("\x01"));
    format.remove(u't');
    format.replace(u'\x01', QStringLiteral("tt"));
    format = format.simplified();
    if (!withSeconds) {
        const QString separator = GetTimeSeparator();
        // "ss" is tried before "s" so a two-digit seconds field is removed whole.
        if (format.contains(separator + QStringLiteral("ss")))
            format.remove(separator + QStringLiteral("ss"));
        else
            format.remove(separator + QStringLiteral("s"));
    }
    return format;
}

QString GetAnsiCodePageText()
{
    // nl_langinfo reports the C locale chosen with setlocale, not QLocale; unlisted codesets get
    // the last value.
    const QByteArray codeset = QByteArray(nl_langinfo(CODESET)).toUpper();
    if (codeset == "UTF-8")
        return QStringLiteral("65001");
    if (codeset == "GBK" || codeset == "GB2312")
        return QStringLiteral("936");
    if (codeset == "GB18030")
        return QStringLiteral("54936");
    if (codeset == "BIG5")
        return QStringLiteral("950");
    if (codeset == "ISO-8859-1")
        return QStringLiteral("28591");
    return QStringLiteral("20127");
}

bool IsMetricSystem()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

quint16 GetUiLanguage()
{
    const QStringList languages = QLocale().uiLanguages();
    // The first entry is the preferred language; an empty list gives 0.
    return languages.isEmpty() ? 0 : languageId(QLocale(languages.first()));
}

quint32 GetKeyboardLayoutOfThread()
{
    // Without a GUI application there is no input method to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    return languageId(QGuiApplication::inputMethod()->locale());
}

QString GetComputerNameText()
{
    char name[256] = {};
    // At most 255 bytes go into the zeroed buffer, so a NUL still ends it when the name is cut.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name).left(15);
}

QString GetUserNameText()
{
    if (const struct passwd* entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name).left(256);
    // USER is read only when the account has no passwd entry.
    return qEnvironmentVariable("USER").left(256);
}

QString GetMachineUserText(QChar separator)
{
    return GetComputerNameText() + separator + GetUserNameText();
}
