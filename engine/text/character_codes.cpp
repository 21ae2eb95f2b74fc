#include "engine/text/character_codes.h"

#include "engine/text/text_splitting.h"

namespace {

// Reads the leading digits of the item in the base, as the C library would; -1 when there are none.
int ReadLeadingNumber(const QString& item, int base)
{
    int value = -1;
    for (QChar c : item) {
        const int digit = c.isDigit() && c.unicode() < 0x80                          ? c.unicode() - u'0'
                          : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f' ? c.toLower().unicode() - u'a' + 10
                                                                                     : -1;
        if (digit < 0)
            break;
        value = (value < 0 ? 0 : value) * base + digit;
    }
    return value;
}

}  // namespace

QString ParseCharacterCodeList(const QString& list, bool& valid)
{
    valid = true;
    QString result;
    for (const QString& item : SplitString(list, QStringLiteral(","))) {
        if (item.size() == 1) {
            result += item;
            continue;
        }
        if (item.size() > 3) {
            valid = false;
            return QString();
        }
        const int base = item.size() == 2 ? 16 : 10;
        const bool negative = base == 10 && item.startsWith(u'-');
        const int code = ReadLeadingNumber(negative ? item.mid(1) : item, base);
        if (code < 0)
            continue;
        if (negative && code > 0) {
            valid = false;
            return QString();
        }
        // Code 0 would put a NUL into a name, which cuts the name short on disk.
        if (code == 0 || code > 255) {
            valid = false;
            return QString();
        }
        result += QChar(char16_t(code));
    }
    return result;
}
