/*
 * Wraps an HTML fragment in an HTML clipboard header that holds character offsets, and reads such
 * a header back to cut out the HTML and the source URL. The builder and the parser share the keys
 * StartHTML, EndHTML and SourceURL.
 */
#include "app/core/html_clipboard_text.h"

namespace {

void fillOffset(QString& text, const QString& placeholder)
{
    // The offset is the current length padded to ten digits, so it fills a ten-character
    // placeholder without moving earlier offsets; a length of 140 gives "0000000140".
    text.replace(placeholder, QStringLiteral("%1").arg(text.size(), 10, 10, QChar(u'0')));
}

qsizetype numberAfter(const QString& text, const QString& key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return -1;
    qsizetype end = at + key.size();
    // Reads at most twelve digits. With no digits the span is empty, toLongLong fails and the
    // result is -1.
    while (end < text.size() && text.at(end).isDigit() && end - at - key.size() < 12)
        ++end;
    bool ok = false;
    const qsizetype value = text.mid(at + key.size(), end - at - key.size()).toLongLong(&ok);
    return ok ? value : -1;
}

}  // namespace

void BuildHtmlClipboardText(QString& fragment, const QString& sourceUrl)
{
    QString body = fragment;
    while (!body.isEmpty() && body.back().isSpace())
        body.chop(1);
    QString text = QStringLiteral("Version:0.9\n"
                                  "StartHTML:BBBBBBBBBB\n"
                                  "EndHTML:CCCCCCCCCC\n"
                                  "StartFragment:DDDDDDDDDD\n"
                                  "EndFragment:EEEEEEEEEE\n"
                                  "SourceURL:FFFFFFFFFF\n");
    // The URL goes in first because it changes the header's length, which StartHTML must include.
    text.replace(QStringLiteral("FFFFFFFFFF"), sourceUrl);
    fillOffset(text, QStringLiteral("BBBBBBBBBB"));
    text += QStringLiteral("<html>\n<body>\n<!--StartFragment-->");
    fillOffset(text, QStringLiteral("DDDDDDDDDD"));
    text += body;
    // The line breaks are normalized before EndFragment is filled, because this can shorten the
    // text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    fillOffset(text, QStringLiteral("EEEEEEEEEE"));
    text += QStringLiteral("<!--EndFragment-->\n</body>\n</html>");
    fillOffset(text, QStringLiteral("CCCCCCCCCC"));
    fragment = text;
}

void ParseHtmlClipboardText(QString& text, QString& sourceUrl)
{
    const qsizetype startKey = text.indexOf(QStringLiteral("StartHTML:"));
    if (startKey < 0)
        return;
    const qsizetype urlKey = text.indexOf(QStringLiteral("SourceURL:"));
    if (urlKey >= 0) {
        const qsizetype from = urlKey + 10;
        const qsizetype lineEnd = text.indexOf(u'\n', from);
        sourceUrl = text.mid(from, lineEnd < 0 ? -1 : lineEnd - from).trimmed();
    }
    if (text.indexOf(QStringLiteral("EndHTML:"), startKey) < 0)
        return;
    const qsizetype start = numberAfter(text, QStringLiteral("StartHTML:"));
    const qsizetype end = numberAfter(text, QStringLiteral("EndHTML:"));
    // When any check fails the text stays unchanged; otherwise it becomes everything from
    // StartHTML to EndHTML, markers and tags included.
    if (start < 0 || end < start || end > text.size())
        return;
    text = text.mid(start, end - start);
}
