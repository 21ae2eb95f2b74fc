/*
 * Stores strings in rows together with their length and a hash, so IndexOf can reject most
 * mismatches before comparing text, and AppendOnce gives each distinct string a single index.
 * Tables are vectors of rows, with helpers that swap rows by index and split text into rows and
 * elements.
 */
#include "ui/html/html_string_table.h"

#include <QStringList>

#include <utility>

quint32 HtmlStringHash(const QString& text)
{
    quint32 hash = 0;
    for (const QChar ch : text)
        hash = hash * 255 + ch.unicode();
    return hash;
}

QString HtmlStringRow::Element(int index) const
{
    // An out-of-range index gives an empty string.
    return index >= 0 && index < Count() ? m_entries[size_t(index)].text : QString();
}

int HtmlStringRow::Append(const QString& text)
{
    m_entries.push_back({text, int(text.size()), HtmlStringHash(text)});
    return Count() - 1;
}

int HtmlStringRow::IndexOf(const QString& text) const
{
    const quint32 hash = HtmlStringHash(text);
    for (int i = 0; i < Count(); ++i) {
        const HtmlStringEntry& entry = m_entries[size_t(i)];
        if (entry.hash == hash && entry.length == text.size() && entry.text == text)
            return i;
    }
    return -1;
}

int HtmlStringRow::AppendOnce(const QString& text)
{
    const int index = IndexOf(text);
    return index >= 0 ? index : Append(text);
}

void SwapHtmlRows(HtmlStringTable& table, int first, int second)
{
    const int count = int(table.size());
    // An out-of-range index leaves the table unchanged.
    if (first < 0 || second < 0 || first >= count || second >= count)
        return;
    std::swap(table[size_t(first)], table[size_t(second)]);
}

void SwapHtmlRows(HtmlStringTable& first, HtmlStringTable& second, HtmlStringTable& third, int a, int b)
{
    // The same pair is swapped in all three tables so their rows stay aligned.
    SwapHtmlRows(first, a, b);
    SwapHtmlRows(second, a, b);
    SwapHtmlRows(third, a, b);
}

HtmlStringTable SplitHtmlText(const QString& text, const QString& rowSeparator, const QString& elementSeparator)
{
    HtmlStringTable table;
    // Empty text gives no rows, and an empty separator keeps the text as a single row or element.
    if (text.isEmpty())
        return table;
    const QStringList rows = rowSeparator.isEmpty() ? QStringList {text} : text.split(rowSeparator);
    for (const QString& rowText : rows) {
        HtmlStringRow row;
        const QStringList elements =
            elementSeparator.isEmpty() ? QStringList {rowText} : rowText.split(elementSeparator);
        for (const QString& element : elements)
            row.Append(element);
        table.push_back(std::move(row));
    }
    return table;
}
