/*
 * Reads the Replace stage's position keyword and escapes text for regex use.
 */
#include "engine/regex_text.h"

#include <QStringView>

ReplacePosition ParsePositionKeyword(QString& searchText)
{
    static constexpr QStringView kKeywords[] = {
        u"first",  u"last",  u"start", u"end",     u"second", u"third",
        u"fourth", u"fifth", u"sixth", u"seventh", u"eighth", u"ninth",
    };
    if (searchText.size() < 3 || searchText[0] != u'\\')
        return ReplacePosition::Every;
    const qsizetype close = searchText.indexOf(u'\\', 1);
    if (close < 0)
        return ReplacePosition::Every;
    // Requires a leading backslash and at least three characters.
    const QStringView word = QStringView(searchText).mid(1, close - 1);
    for (int i = 0; i < int(std::size(kKeywords)); ++i) {
        if (word == kKeywords[i]) {
            searchText.remove(0, close + 1);
            // The keyword's index plus one is its enum value, so the list order must follow the
            // enum. For example "\last\foo" gives word "last", leaves "foo" and returns Last.
            return ReplacePosition(i + 1);
        }
    }
    return ReplacePosition::Every;
}

QString EscapeRegexText(const QString& text)
{
    static constexpr QStringView kSpecial = u"-[]/{}()*+?.\\^$|";
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (QChar c : text) {
        if (kSpecial.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}
