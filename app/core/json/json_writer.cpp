/*
 * Turns a JsonValue tree back into JSON text. JsonQuoteString and NumberText give the scalar
 * forms. ToTextAtDepth appends each node to one shared output string, recursing into children with
 * a depth that decides whether line breaks and indentation are written. ToText starts at depth 1
 * or 0; JsonToText always writes compact text.
 */
#include "app/core/json/json_writer.h"

#include "app/core/json/json_value.h"

#include <cmath>

void JsonQuoteString(const QString& text, QString& out)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    out += u'"';
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        switch (unit) {
        case 8:
            out += u"\\b";
            break;
        case 9:
            out += u"\\t";
            break;
        case 10:
            out += u"\\n";
            break;
        case 12:
            out += u"\\f";
            break;
        case 13:
            out += u"\\r";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'/':
            out += u"\\/";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        default:
            if (unit >= 32 && unit <= 126) {
                out += ch;
            } else {
                out += u"\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += QLatin1Char(hexDigits[(unit >> shift) & 0xF]);
            }
        }
    }
    out += u'"';
}

QString JsonIndent(int depth)
{
    // Depth 1, the outermost indented level, has no blanks and each level after it adds two, so
    // depth 3 gives four.
    return depth >= 1 ? QString(2 * (depth - 1), u' ') : QString();
}

namespace {

// The written form of printf's %.15g, independent of the locale the program runs in.
QString NumberText(double value)
{
    // NaN and the infinities have no JSON form and are written as null.
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // Qt drops the sign of a zero that printf keeps.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', 15);
}

}  // namespace

void JsonValue::ToTextAtDepth(int depth, QString& out) const
{
    // At depth 0 every child stays at 0, keeping the whole text compact; otherwise each level
    // nests one deeper.
    const int childDepth = depth != 0 ? depth + 1 : 0;
    const auto open = [&](char16_t bracket) {
        out += bracket;
        if (depth != 0)
            out += u'\n' + JsonIndent(childDepth);
    };
    const auto close = [&](char16_t bracket) {
        if (depth != 0)
            out += u'\n' + JsonIndent(depth);
        out += bracket;
    };

    switch (m_type) {
    case JsonType::Null:
        out += u"null";
        break;
    case JsonType::String:
        JsonQuoteString(m_string, out);
        break;
    case JsonType::Bool:
        out += m_bool ? u"true" : u"false";
        break;
    case JsonType::Number:
        out += NumberText(m_number);
        break;
    case JsonType::Array: {
        // With indentation, line breaks come only after an opening bracket and before a closing
        // one, and elements are joined by a bare comma: [1,2] at depth 1 becomes "[", newline,
        // "1,2", newline, "]".
        open(u'[');
        bool first = true;
        for (const auto& element : *m_array) {
            if (!first)
                out += u',';
            first = false;
            if (element)
                element->ToTextAtDepth(childDepth, out);
            else
                out += u"null";
        }
        close(u']');
        break;
    }
    case JsonType::Object: {
        open(u'{');
        bool first = true;
        // Members come out in JsonNameLess order, with no blank after the colon.
        for (const auto& [name, value] : *m_object) {
            if (!first)
                out += u',';
            first = false;
            JsonQuoteString(name, out);
            out += u':';
            if (value)
                value->ToTextAtDepth(childDepth, out);
            else
                out += u"null";
        }
        close(u'}');
        break;
    }
    }
}

QString JsonValue::ToText(bool indented) const
{
    QString out;
    ToTextAtDepth(indented ? 1 : 0, out);
    return out;
}

QString JsonToText(const JsonValue* value)
{
    return value ? value->ToText(false) : QString();
}
