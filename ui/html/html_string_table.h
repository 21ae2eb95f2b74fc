#pragma once

#include <QString>

#include <vector>

// One text of a row, with its length and hash kept for quick look-ups.
struct HtmlStringEntry {
    QString text;
    int length = 0;
    quint32 hash = 0;
};

quint32 HtmlStringHash(const QString& text);

// A growable list of texts: a tag's name and value, the link targets, a list's options.
class HtmlStringRow {
public:
    int Count() const { return int(m_entries.size()); }
    // An element that is not there reads as an empty text.
    QString Element(int index) const;
    int Append(const QString& text);
    // The first element equal to the text, or -1.
    int IndexOf(const QString& text) const;
    // Appends the text unless it is present; its index either way.
    int AppendOnce(const QString& text);
    void Clear() { m_entries.clear(); }

private:
    std::vector<HtmlStringEntry> m_entries;
};

using HtmlStringTable = std::vector<HtmlStringRow>;

// Exchanges two rows; indexes out of range change nothing.
void SwapHtmlRows(HtmlStringTable& table, int first, int second);
// Exchanges two rows in each of three parallel tables.
void SwapHtmlRows(HtmlStringTable& first, HtmlStringTable& second, HtmlStringTable& third, int a, int b);

// Splits a text into rows at the row separator and each row into elements at the element separator.
HtmlStringTable SplitHtmlText(const QString& text, const QString& rowSeparator, const QString& elementSeparator);
