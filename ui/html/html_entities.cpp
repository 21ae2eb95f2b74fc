/*
 * Converts between named or numeric character references and characters. One table pairs each
 * name, written with its "&" and ";", with one UTF-16 character. Decoding looks names up through a
 * hash built from the table on first use and rewrites the string in place. Encoding maps each
 * character back to the first name the table gives it.
 */
#include "ui/html/html_entities.h"

#include <QHash>

#include <iterator>

namespace {

// name is the reference exactly as written, so its length is the number of characters a match
// consumes.
struct HtmlEntity {
    const char16_t* name;
    char16_t character;
};

constexpr HtmlEntity kEntities[] = {
    {u"&quot;", u'"'},     {u"&amp;", u'&'},      {u"&lt;", u'<'},       {u"&gt;", u'>'},     {u"&nbsp;", 0xA0},
    {u"&iexcl;", 0xA1},    {u"&cent;", 0xA2},     {u"&pound;", 0xA3},    {u"&curren;", 0xA4}, {u"&yen;", 0xA5},
    {u"&brvbar;", 0xA6},   {u"&sect;", 0xA7},     {u"&uml;", 0xA8},      {u"&copy;", 0xA9},   {u"&ordf;", 0xAA},
    {u"&laquo;", 0xAB},    {u"&not;", 0xAC},      {u"&shy;", 0xAD},      {u"&reg;", 0xAE},    {u"&macr;", 0xAF},
    {u"&deg;", 0xB0},      {u"&plusmn;", 0xB1},   {u"&sup2;", 0xB2},     {u"&sup3;", 0xB3},   {u"&acute;", 0xB4},
    {u"&micro;", 0xB5},    {u"&para;", 0xB6},     {u"&middot;", 0xB7},   {u"&cedil;", 0xB8},  {u"&sup1;", 0xB9},
    {u"&ordm;", 0xBA},     {u"&raquo;", 0xBB},    {u"&frac14;", 0xBC},   {u"&frac12;", 0xBD}, {u"&frac34;", 0xBE},
    {u"&iquest;", 0xBF},   {u"&Agrave;", 0xC0},   {u"&Aacute;", 0xC1},   {u"&Acirc;", 0xC2},  {u"&Atilde;", 0xC3},
    {u"&Auml;", 0xC4},     {u"&Aring;", 0xC5},    {u"&AElig;", 0xC6},    {u"&Ccedil;", 0xC7}, {u"&Egrave;", 0xC8},
    {u"&Eacute;", 0xC9},   {u"&Ecirc;", 0xCA},    {u"&Euml;", 0xCB},     {u"&Igrave;", 0xCC}, {u"&Iacute;", 0xCD},
    {u"&Icirc;", 0xCE},    {u"&Iuml;", 0xCF},     {u"&ETH;", 0xD0},      {u"&Ntilde;", 0xD1}, {u"&Ograve;", 0xD2},
    {u"&Oacute;", 0xD3},   {u"&Ocirc;", 0xD4},    {u"&Otilde;", 0xD5},   {u"&Ouml;", 0xD6},   {u"&times;", 0xD7},
    {u"&Oslash;", 0xD8},   {u"&Ugrave;", 0xD9},   {u"&Uacute;", 0xDA},   {u"&Ucirc;", 0xDB},  {u"&Uuml;", 0xDC},
    {u"&Yacute;", 0xDD},   {u"&THORN;", 0xDE},    {u"&szlig;", 0xDF},    {u"&agrave;", 0xE0}, {u"&aacute;", 0xE1},
    {u"&acirc;", 0xE2},    {u"&atilde;", 0xE3},   {u"&auml;", 0xE4},     {u"&aring;", 0xE5},  {u"&aelig;", 0xE6},
    {u"&ccedil;", 0xE7},   {u"&egrave;", 0xE8},   {u"&eacute;", 0xE9},   {u"&ecirc;", 0xEA},  {u"&euml;", 0xEB},
    {u"&igrave;", 0xEC},   {u"&iacute;", 0xED},   {u"&icirc;", 0xEE},    {u"&iuml;", 0xEF},   {u"&eth;", 0xF0},
    {u"&ntilde;", 0xF1},   {u"&ograve;", 0xF2},   {u"&oacute;", 0xF3},   {u"&ocirc;", 0xF4},  {u"&otilde;", 0xF5},
    {u"&ouml;", 0xF6},     {u"&divide;", 0xF7},   {u"&oslash;", 0xF8},   {u"&ugrave;", 0xF9}, {u"&uacute;", 0xFA},
    {u"&ucirc;", 0xFB},    {u"&uuml;", 0xFC},     {u"&yacute;", 0xFD},   {u"&thorn;", 0xFE},  {u"&yuml;", 0xFF},
    {u"&OElig;", u'E'},    {u"&oelig;", u'e'},    {u"&Scaron;", u'S'},   {u"&scaron;", u's'}, {u"&Yuml;", 0xFF},
    {u"&fnof;", u'f'},     {u"&circ;", u'^'},     {u"&tilde;", u'~'},    {u"&ndash;", u'-'},  {u"&mdash;", u'-'},
    {u"&lsquo;", 0x2018},  {u"&rsquo;", 0x2019},  {u"&sbquo;", u','},    {u"&ldquo;", u'"'},  {u"&rdquo;", u'"'},
    {u"&bdquo;", 0x201E},  {u"&dagger;", 0x2020}, {u"&Dagger;", 0x2021}, {u"&bull;", 0x2022}, {u"&hellip;", 0x2026},
    {u"&permil;", 0x2030}, {u"&lsaquo;", 0x2039}, {u"&rsaquo;", 0x203A}, {u"&euro;", 0x20AC}, {u"&trade;", 0x2122},
    {u"\u0097", u'-'},     {u"\u00A0", u' '},
};
// Pins the entry count, so an accidental edit of the table fails to compile.
static_assert(std::size(kEntities) == 127);

// Characters that can begin a table entry: "&", or one of the two raw characters the table lists
// on their own.
bool StartsEntity(char16_t ch)
{
    return ch == u'&' || ch == 0x97 || ch == 0xA0;
}

const HtmlEntity* EntityAt(QStringView rest)
{
    // Every name but the two raw characters runs from "&" to ";", so one look-up of that
    // piece finds the entry the table order would.
    static const QHash<QString, const HtmlEntity*> byName = [] {
        QHash<QString, const HtmlEntity*> map;
        for (const HtmlEntity& entity : kEntities) {
            // Keeps only the first entry for each name, the one a scan in table order would
            // return.
            if (!map.contains(QString::fromUtf16(entity.name)))
                map.insert(QString::fromUtf16(entity.name), &entity);
        }
        return map;
    }();
    constexpr qsizetype kLongestName = 8;
    // A raw-character entry is one character long, so that character is looked up alone.
    if (rest[0] != u'&')
        return byName.value(rest.left(1).toString(), nullptr);
    // Looks for ";" within the first nine characters, enough for the longest name. Example:
    // "&amp;x" finds it at 4 and looks up "&amp;". The look-up is case-sensitive, so "&AMP;" is no
    // entity and its "&" is copied as is.
    const qsizetype semicolon = rest.left(kLongestName + 1).indexOf(u';');
    // An "&" with no ";" in reach, or an unknown name, yields null; the caller then tries a
    // numeric reference or copies the character.
    return semicolon < 0 ? nullptr : byName.value(rest.left(semicolon + 1).toString(), nullptr);
}

}  // namespace

// Separate read and write positions. Each replacement writes one character for at least one read,
// so write never passes read, and the leftover tail is cut off at the end.
QString& DecodeHtmlEntities(QString& text)
{
    const qsizetype size = text.size();
    qsizetype read = 0;
    qsizetype write = 0;
    while (read < size) {
        const char16_t ch = text[read].unicode();
        if (!StartsEntity(ch)) {
            text[write++] = text[read++];
            continue;
        }
        // A named match writes its one character and skips the whole name.
        if (const HtmlEntity* entity = EntityAt(QStringView(text).mid(read))) {
            text[write++] = QChar(entity->character);
            read += QStringView(entity->name).size();
            continue;
        }
        // A numeric reference takes decimal digits and keeps only the value's low 16 bits, so it
        // fits one UTF-16 unit. Anything up to the next space or ";" is skipped, and so is that
        // terminator. Example: "&#65;B" writes character 65 and carries on at "B".
        if (read + 1 < size && text[read + 1] == u'#') {
            read += 2;
            quint32 number = 0;
            // isDigit also accepts non-ASCII digits; the bound keeps to "0" through "9".
            while (read < size && text[read].isDigit() && text[read].unicode() < 0x80) {
                number = (number * 10 + quint32(text[read].unicode() - u'0')) & 0xFFFF;
                ++read;
            }
            while (read < size && text[read] != u' ' && text[read] != u';')
                ++read;
            if (number == 0)
                break;
            text[write++] = QChar(char16_t(number));
            if (read >= size)
                break;
            ++read;
            continue;
        }
        // An "&" that starts neither a named nor a numeric reference is copied unchanged.
        text[write++] = text[read++];
    }
    text.truncate(write);
    return text;
}

QString EncodeHtmlEntities(const QString& text)
{
    // Built once. For a character that several names share, only the earliest in the table is
    // kept, so a double quote encodes as "&quot;" and "-" as "&ndash;".
    static const QHash<char16_t, const char16_t*> names = [] {
        QHash<char16_t, const char16_t*> map;
        for (const HtmlEntity& entity : kEntities) {
            if (!map.contains(entity.character))
                map.insert(entity.character, entity.name);
        }
        return map;
    }();
    QString out;
    out.reserve(text.size());
    // Each character the table maps is replaced by its name; any other character is copied
    // unchanged.
    for (const QChar ch : text) {
        const auto found = names.constFind(ch.unicode());
        if (found != names.constEnd())
            out += QStringView(found.value());
        else
            out += ch;
    }
    return out;
}
