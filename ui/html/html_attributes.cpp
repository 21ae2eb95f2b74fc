/*
 * Splits a tag's text into rows of name and optional value, and looks rows up by name. The parser
 * skips the tag name, then repeatedly reads a name, optional blanks, an optional "=" and a quoted
 * or bare value. It stops at the first ">" or at the end of the text.
 */
#include "ui/html/html_attributes.h"

namespace {

bool IsBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r';
}

}  // namespace

void ParseHtmlAttributes(const QString& tagText, HtmlStringTable& table)
{
    table.clear();
    const qsizetype size = tagText.size();
    qsizetype pos = 0;
    // Skips the tag name: for `<img src=a.png>`, pos stops at the blank after `<img`.
    while (pos < size && !IsBlank(tagText[pos]) && tagText[pos] != u'>')
        ++pos;
    for (;;) {
        while (pos < size && IsBlank(tagText[pos]))
            ++pos;
        if (pos >= size || tagText[pos] == u'>')
            return;
        const qsizetype nameStart = pos;
        // A name ends at "=", a blank or ">". An attribute with no "=" after it, such as
        // `checked`, gives a row holding the name alone. Each pass advances at least one
        // character: a name that stops at once stops on "=", and the "=" is consumed below.
        while (pos < size && tagText[pos] != u'=' && !IsBlank(tagText[pos]) && tagText[pos] != u'>')
            ++pos;
        HtmlStringRow row;
        row.Append(tagText.mid(nameStart, pos - nameStart));
        qsizetype afterName = pos;
        while (afterName < size && IsBlank(tagText[afterName]))
            ++afterName;
        if (afterName < size && tagText[afterName] == u'=') {
            pos = afterName + 1;
            while (pos < size && IsBlank(tagText[pos]))
                ++pos;
            const QChar quote = pos < size ? tagText[pos] : QChar();
            qsizetype valueStart = pos;
            // A quoted value runs to the matching quote or to ">", so `title='a b'` gives `a b`.
            // The closing quote is skipped when present.
            if (quote == u'"' || quote == u'\'') {
                valueStart = ++pos;
                while (pos < size && tagText[pos] != quote && tagText[pos] != u'>')
                    ++pos;
                row.Append(tagText.mid(valueStart, pos - valueStart));
                if (pos < size && tagText[pos] == quote)
                    ++pos;
            } else {
                // A bare value runs to a blank or ">"; an "=" followed directly by ">" gives an
                // empty value.
                while (pos < size && !IsBlank(tagText[pos]) && tagText[pos] != u'>')
                    ++pos;
                row.Append(tagText.mid(valueStart, pos - valueStart));
            }
        }
        table.push_back(std::move(row));
    }
}

QString HtmlAttribute(const HtmlStringTable& table, const QString& name)
{
    // The first match in tag order wins. An empty result can mean either an empty value or no
    // attribute; HasHtmlAttribute tells these apart.
    for (const HtmlStringRow& row : table) {
        if (row.Element(0).compare(name, Qt::CaseInsensitive) == 0)
            return row.Element(1);
    }
    return QString();
}

bool HasHtmlAttribute(const HtmlStringTable& table, const QString& name)
{
    for (const HtmlStringRow& row : table) {
        if (row.Element(0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
