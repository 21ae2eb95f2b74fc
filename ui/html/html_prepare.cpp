/*
 * Cleans raw HTML before it is parsed. One pass copies the source into out and drops scripts,
 * styles, comments, the title and any tag HtmlTagAt does not know. It reads the body's colour and
 * background image into the document, and folds runs of blanks into one space outside pre blocks.
 * A counter tracks pre nesting so that blanks inside preformatted text are kept.
 */
#include "ui/html/html_attributes.h"
#include "ui/html/html_colour.h"
#include "ui/html/html_document.h"
#include "ui/html/html_entities.h"
#include "ui/html/html_tags.h"
#include "ui/html/html_url.h"

namespace {

// Past the ">" after the next occurrence of the word; the end of the text when either is missing.
qsizetype SkipPast(QStringView text, qsizetype from, QStringView word)
{
    const qsizetype found = HtmlFind(text, from, word);
    return found >= text.size() ? text.size() : HtmlTagEnd(text, found);
}

}  // namespace

// One pass that drops what the viewer never shows (scripts, comments, styles, unknown tags),
// hands the title over, reads the body's colours and folds blanks outside preformatted text.
QString HtmlDocument::PrepareText(const QString& source, const QString& basePath, bool plain)
{
    const QStringView text(source);
    const qsizetype size = text.size();
    QString out;
    out.reserve(size);
    // Plain text starts as if inside a pre block, so its blanks are kept.
    int preformatted = plain ? 1 : 0;
    qsizetype pos = 0;
    while (pos < size) {
        const QChar ch = text[pos];
        if (ch == u'<') {
            if (HtmlStartsWith(text, pos, u"<script")) {
                pos = SkipPast(text, pos + 7, u"</script");
                continue;
            }
            if (HtmlStartsWith(text, pos, u"<!--")) {
                const qsizetype close = HtmlFind(text, pos + 4, u"-->");
                // close + 2 points at the comment's ">", so the text resumes after it; an unclosed
                // comment drops the rest of the text.
                pos = close >= size ? size : HtmlTagEnd(text, close + 2);
                continue;
            }
            if (HtmlStartsWith(text, pos, u"<title")) {
                // pos + 7 skips "<title" and one more character, normally the ">".
                qsizetype start = qMin(pos + 7, size);
                while (start < size && IsHtmlBlank(text[start]))
                    ++start;
                const qsizetype end = HtmlFind(text, start, u"</title>");
                QString title = text.mid(start, end - start).toString();
                while (!title.isEmpty() && IsHtmlBlank(title.back()))
                    title.chop(1);
                if (m_progress)
                    m_progress->OnTitle(DecodeHtmlEntities(title));
                pos = SkipPast(text, start, u"</title");
                continue;
            }
            if (HtmlStartsWith(text, pos, u"<body")) {
                const qsizetype end = HtmlTagEnd(text, pos);
                HtmlStringTable attributes;
                ParseHtmlAttributes(text.mid(pos, end - pos).toString(), attributes);
                if (HasHtmlAttribute(attributes, QStringLiteral("bgcolor")))
                    m_pageColour = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bgcolor"))));
                const QString background = HtmlAttribute(attributes, QStringLiteral("background"));
                if (!background.isEmpty())
                    m_pageImage = FindImage(ResolveHtmlUrl(background, basePath), true);
                // The body tag itself is left out of the output.
                pos = end;
                continue;
            }
            if (HtmlStartsWith(text, pos, u"<style")) {
                pos = SkipPast(text, pos + 6, u"</style");
                continue;
            }
            if (HtmlStartsWith(text, pos, u"<pre"))
                ++preformatted;
            else if (HtmlStartsWith(text, pos, u"</pre") && preformatted > 0)
                --preformatted;
            // An unknown tag is removed whole. Only the "<" of a known tag is copied here; the
            // rest of the tag is copied character by character on later passes.
            if (HtmlTagAt(text, pos) < 0) {
                pos = HtmlTagEnd(text, pos);
                continue;
            }
            out += ch;
            ++pos;
            continue;
        }
        if (preformatted == 0 && IsHtmlBlank(ch)) {
            // A blank becomes a single space, and none is added at the start of the output or
            // after a space. Example: "a \n\t b" becomes "a b".
            if (!out.isEmpty() && out.back() != u' ')
                out += u' ';
            ++pos;
            continue;
        }
        out += ch;
        ++pos;
    }
    return out;
}
