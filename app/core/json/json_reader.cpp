/*
 * Builds a JsonValue tree from JSON text by recursive descent over the UTF-16 code units of a
 * QString. JsonReader keeps one cursor, m_pos, which each read method moves past what it accepts.
 * The first error makes a method return null or false, and that failure propagates up so JsonParse
 * gives no tree at all. Containers recurse through JsonParseValue with a depth bounded by
 * kJsonMaxDepth. JsonParseNarrow converts a multibyte C string to wide characters and hands it to
 * the same parser.
 */
#include "app/core/json/json_reader.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

class JsonReader {
public:
    // Only a pointer into the string's data is kept, so the QString must outlive the reader;
    // JsonParse keeps it alive for the whole parse.
    explicit JsonReader(const QString& text)
        : m_text(reinterpret_cast<const char16_t*>(text.utf16())), m_size(text.size())
    {
    }

    std::unique_ptr<JsonValue> ParseDocument()
    {
        // Empty or all-blank text is no document.
        if (!JsonSkipBlanks())
            return nullptr;
        auto value = JsonParseValue(0);
        // Anything but blanks after the value rejects the text, so "1 2" and "[1]x" fail.
        if (!value || JsonSkipBlanks())
            return nullptr;
        return value;
    }

private:
    // A NUL code unit ends the text just as the end of the string does.
    bool AtEnd() const { return m_pos >= m_size || m_text[m_pos] == 0; }
    // Gives 0 at the end, which matches none of the characters the parser tests for.
    char16_t Current() const { return AtEnd() ? 0 : m_text[m_pos]; }
    static bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

    // Moves over blanks; false when the end of the text is reached.
    bool JsonSkipBlanks()
    {
        while (!AtEnd()) {
            const char16_t ch = m_text[m_pos];
            if (ch != u'\t' && ch != u'\n' && ch != u'\r' && ch != u' ')
                return true;
            ++m_pos;
        }
        return false;
    }

    // Capitals are lowered before comparing, so "TRUE" and "Null" are accepted too; on a mismatch
    // the cursor stays where it was.
    bool MatchWord(const char* word)
    {
        qsizetype pos = m_pos;
        for (const char* letter = word; *letter; ++letter, ++pos) {
            if (pos >= m_size || m_text[pos] == 0)
                return false;
            char16_t ch = m_text[pos];
            if (ch >= u'A' && ch <= u'Z')
                ch = char16_t(ch - u'A' + u'a');
            if (ch != char16_t(*letter))
                return false;
        }
        m_pos = pos;
        return true;
    }

    std::unique_ptr<JsonValue> JsonParseValue(int depth)
    {
        const char16_t ch = Current();
        if (ch == u'"') {
            ++m_pos;
            QString text;
            if (!JsonReadString(text))
                return nullptr;
            return std::make_unique<JsonValue>(text);
        }
        // The words are tried before the first character is examined; "nullx" reads as null and
        // leaves "x" for the caller to reject.
        if (MatchWord("true"))
            return std::make_unique<JsonValue>(true);
        if (MatchWord("false"))
            return std::make_unique<JsonValue>(false);
        if (MatchWord("null"))
            return std::make_unique<JsonValue>();
        if (ch == u'-' || IsDigit(ch))
            return ReadNumber();
        if (ch == u'[' || ch == u'{') {
            // The top value is parsed at depth 0 and each container adds 1, so 256 nested
            // containers are read and the 257th fails.
            if (depth >= kJsonMaxDepth)
                return nullptr;
            return ch == u'[' ? ReadArray(depth + 1) : ReadObject(depth + 1);
        }
        return nullptr;
    }

    static int HexValue(char16_t ch)
    {
        if (ch >= u'0' && ch <= u'9')
            return ch - u'0';
        if (ch >= u'a' && ch <= u'f')
            return ch - u'a' + 10;
        if (ch >= u'A' && ch <= u'F')
            return ch - u'A' + 10;
        return -1;
    }

    // Starts after the opening quote; ends after the closing one.
    bool JsonReadString(QString& text)
    {
        while (!AtEnd()) {
            // The cursor moves past each unit before it is tested, so on success it rests after
            // the closing quote.
            const char16_t ch = m_text[m_pos++];
            if (ch == u'"')
                return true;
            // Raw control characters other than tab fail the string.
            if (ch < 32 && ch != u'\t')
                return false;
            if (ch != u'\\') {
                text += QChar(ch);
                continue;
            }
            if (AtEnd())
                return false;
            const char16_t escape = m_text[m_pos++];
            switch (escape) {
            case u'"':
            case u'/':
            case u'\\':
                text += QChar(escape);
                break;
            case u'b':
                text += QChar(8);
                break;
            case u'f':
                text += QChar(12);
                break;
            case u'n':
                text += QChar(10);
                break;
            case u'r':
                text += QChar(13);
                break;
            case u't':
                text += QChar(9);
                break;
            case u'u': {
                // Surrogate pairs stay two code units, as written.
                int unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = AtEnd() ? -1 : HexValue(m_text[m_pos]);
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + digit;
                    ++m_pos;
                }
                text += QChar(char16_t(unit));
                break;
            }
            // An escape letter not listed above fails the string.
            default:
                return false;
            }
        }
        return false;
    }

    double JsonReadDigits()
    {
        double value = 0;
        while (IsDigit(Current()))
            value = value * 10 + (m_text[m_pos++] - u'0');
        return value;
    }

    double JsonReadFraction()
    {
        double value = 0;
        double factor = 0.1;
        while (IsDigit(Current())) {
            // Each digit weighs a tenth of the one before: "25" after the point adds 0.2 and then
            // 0.05.
            value += (m_text[m_pos++] - u'0') * factor;
            factor *= 0.1;
        }
        return value;
    }

    std::unique_ptr<JsonValue> ReadNumber()
    {
        const bool negative = Current() == u'-';
        if (negative)
            ++m_pos;
        if (!IsDigit(Current()))
            return nullptr;
        double value = 0;
        // A leading zero is read alone, so in "012" the number ends after 0 and the "12" left over
        // makes the caller fail.
        if (Current() == u'0')
            ++m_pos;
        else
            value = JsonReadDigits();
        if (Current() == u'.') {
            ++m_pos;
            // A point must be followed by a digit, so "1." fails.
            if (!IsDigit(Current()))
                return nullptr;
            value += JsonReadFraction();
        }
        if (Current() == u'e' || Current() == u'E') {
            ++m_pos;
            const bool down = Current() == u'-';
            if (Current() == u'-' || Current() == u'+')
                ++m_pos;
            // The exponent needs a digit after its optional sign, so "1e" and "1e+" fail.
            if (!IsDigit(Current()))
                return nullptr;
            // Once the value is 0 or infinite further steps change nothing, so a huge
            // exponent costs a few hundred steps at most.
            for (double steps = JsonReadDigits(); steps > 0 && value != 0 && std::isfinite(value); --steps)
                value = down ? value / 10 : value * 10;
        }
        // "-1.5e2" traces as 1 from the digits, 1.5 after the fraction, 150 after two
        // multiplications by 10, then -150; "-0" gives a negative zero.
        return std::make_unique<JsonValue>(negative ? value * -1 : value);
    }

    std::unique_ptr<JsonValue> ReadArray(int depth)
    {
        ++m_pos;
        JsonArray elements;
        for (;;) {
            if (!JsonSkipBlanks())
                return nullptr;
            // A closing bracket is accepted straight after the opening one only; after a comma a
            // value must follow, so "[1,]" fails in JsonParseValue.
            if (elements.empty() && Current() == u']') {
                ++m_pos;
                break;
            }
            auto element = JsonParseValue(depth);
            if (!element)
                return nullptr;
            elements.push_back(std::move(element));
            if (!JsonSkipBlanks())
                return nullptr;
            if (Current() == u']') {
                ++m_pos;
                break;
            }
            if (Current() != u',')
                return nullptr;
            ++m_pos;
        }
        return std::make_unique<JsonValue>(std::move(elements));
    }

    std::unique_ptr<JsonValue> ReadObject(int depth)
    {
        ++m_pos;
        JsonObject members;
        for (;;) {
            if (!JsonSkipBlanks())
                return nullptr;
            // As with arrays, "}" right after "{" gives an empty object, while after a comma only
            // a quoted name may follow.
            if (members.empty() && Current() == u'}') {
                ++m_pos;
                break;
            }
            if (Current() != u'"')
                return nullptr;
            ++m_pos;
            QString name;
            if (!JsonReadString(name))
                return nullptr;
            if (!JsonSkipBlanks() || Current() != u':')
                return nullptr;
            ++m_pos;
            if (!JsonSkipBlanks())
                return nullptr;
            auto value = JsonParseValue(depth);
            if (!value)
                return nullptr;
            // A repeated name keeps the value given last.
            members.insert_or_assign(std::move(name), std::move(value));
            if (!JsonSkipBlanks())
                return nullptr;
            if (Current() == u'}') {
                ++m_pos;
                break;
            }
            if (Current() != u',')
                return nullptr;
            ++m_pos;
            if (AtEnd())
                return nullptr;
        }
        return std::make_unique<JsonValue>(std::move(members));
    }

    const char16_t* m_text;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

}  // namespace

std::unique_ptr<JsonValue> JsonParse(const QString& text)
{
    return JsonReader(text).ParseDocument();
}

std::unique_ptr<JsonValue> JsonParseNarrow(const char* text)
{
    if (!text)
        return nullptr;
    // A null destination makes mbstowcs count the wide characters without storing them; size_t(-1)
    // means the text is not valid in the current locale's encoding.
    const size_t length = std::mbstowcs(nullptr, text, 0);
    if (length == size_t(-1))
        return nullptr;
    // The extra slot takes the terminator mbstowcs writes; the length passed on below leaves it
    // out.
    std::vector<wchar_t> wide(length + 1);
    if (std::mbstowcs(wide.data(), text, length + 1) == size_t(-1))
        return nullptr;
    return JsonParse(QString::fromWCharArray(wide.data(), qsizetype(length)));
}
