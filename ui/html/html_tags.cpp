/*
 * Recognises the tags the viewer knows and gives case-insensitive search helpers over a page's
 * text. HtmlTagAt maps "<name" or "</name" at a position to its HtmlTag number through a lookup
 * built once from kTagNames. HtmlFind and HtmlTagEnd return the text's size instead of -1, so
 * callers can use the result directly as an end position.
 */
#include "ui/html/html_tags.h"

#include <QHash>
#include <QString>

#include <iterator>

namespace {

// Listed in HtmlTag order, so a name's index is its tag number; the static_assert below checks
// only the count.
constexpr const char16_t* kTagNames[] = {
    u"<br",      u"<i",       u"</i",     u"<b",          u"</b",          u"<strong",   u"</strong",   u"<u",
    u"</u",      u"<a",       u"</a",     u"<small",      u"</small",      u"<big",      u"</big",      u"<center",
    u"</center", u"<p",       u"<font",   u"</font",      u"<img",         u"<h1",       u"</h1",       u"<div",
    u"</div",    u"<hr",      u"<table",  u"</table",     u"<tr",          u"</tr",      u"<td",        u"</td",
    u"<h2",      u"</h2",     u"<h3",     u"</h3",        u"<pre",         u"</pre",     u"<input",     u"<ul",
    u"<ol",      u"<li",      u"</ul",    u"</ol",        u"<sub",         u"</sub",     u"<sup",       u"</sup",
    u"<strike",  u"</strike", u"<select", u"</select",    u"<option",      u"<textarea", u"</textarea", u"<th",
    u"</th",     u"<form",    u"</form",  u"<blockquote", u"</blockquote", u"</p",
};
static_assert(std::size(kTagNames) == kHtmlTagCount);

}  // namespace

bool IsHtmlBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r';
}

bool HtmlStartsWith(QStringView text, qsizetype pos, QStringView word)
{
    // A position equal to the size is allowed; at that position only an empty word matches.
    return pos >= 0 && pos <= text.size() && text.mid(pos).startsWith(word, Qt::CaseInsensitive);
}

int HtmlTagAt(QStringView text, qsizetype pos)
{
    // Names are looked up whole, which matches "starts with the name, then a blank or '>'"
    // because every name is letters and digits and none of those may follow it.
    static const QHash<QString, int> numbers = [] {
        QHash<QString, int> map;
        for (int tag = 0; tag < kHtmlTagCount; ++tag)
            map.insert(QString::fromUtf16(kTagNames[tag]), tag);
        return map;
    }();
    // Caps the scan so a long run of letters stays cheap; a name longer than any known one fails
    // either the lookup or the check after the scan.
    constexpr qsizetype kLongestName = 12;
    if (pos >= text.size() || text[pos] != u'<')
        return -1;
    qsizetype end = pos + 1;
    if (end < text.size() && text[end] == u'/')
        ++end;
    // Only ASCII letters and digits form the name, so a non-ASCII letter stops the scan and is
    // then rejected by the next check.
    while (end < text.size() && end - pos <= kLongestName && text[end].unicode() < 0x80 && text[end].isLetterOrNumber())
        ++end;
    // Example: "<TD align=1>" gives the key "<td" and kTagTd; "<td/>" and "<tdx>" give -1, and so
    // does a lone "<" at the end of the text.
    if (end < text.size() && !IsHtmlBlank(text[end]) && text[end] != u'>')
        return -1;
    return numbers.value(text.mid(pos, end - pos).toString().toLower(), -1);
}

qsizetype HtmlFind(QStringView text, qsizetype from, QStringView word)
{
    if (from >= text.size())
        return text.size();
    const qsizetype found = text.indexOf(word, from, Qt::CaseInsensitive);
    return found < 0 ? text.size() : found;
}

qsizetype HtmlTagEnd(QStringView text, qsizetype pos)
{
    // The first ">" after the position ends the tag, even one inside a quoted attribute value.
    const qsizetype close = text.indexOf(u'>', pos);
    return close < 0 ? text.size() : close + 1;
}
