/*
 * Turns HTML text into a flat list of boxes for the layout. Run hands the text to Token, which
 * splits it into blanks, words and tags. Words become text boxes styled from the current state,
 * and Tag changes that state or adds breaks, rules, images and form controls. Preformatted text,
 * lists, blockquotes, tables, and divs or paragraphs with attributes go to their own methods when
 * CanNest allows; each returns the position where the scan resumes. Append tracks the characters
 * since the last non-text box so that tabs can be expanded. HtmlDocument::Parse runs one parser
 * over a text into a given list.
 */
#include "ui/html/html_parser.h"

#include "ui/html/html_attributes.h"
#include "ui/html/html_colour.h"
#include "ui/html/html_entities.h"
#include "ui/html/html_tags.h"
#include "ui/html/html_url.h"

#include <algorithm>

// Matching ignores case. "center" and "middle" both centre, and "left" or any unknown value
// returns the fallback.
int HtmlAlignValue(const QString& value, int otherwise)
{
    if (value.compare(QStringLiteral("right"), Qt::CaseInsensitive) == 0)
        return kAlignRight;
    if (value.compare(QStringLiteral("center"), Qt::CaseInsensitive) == 0
        || value.compare(QStringLiteral("middle"), Qt::CaseInsensitive) == 0)
        return kAlignCentre;
    if (value.compare(QStringLiteral("justify"), Qt::CaseInsensitive) == 0)
        return kAlignJustify;
    return otherwise;
}

// Reads an optional sign and then ASCII digits: "+2px" gives 2 and "50%" gives 50. A missing or
// blank attribute returns the fallback. Text with no leading digits, such as "auto", a lone sign,
// or digits too long for an int, gives 0 instead. The result is clamped to plus or minus
// 1,000,000.
int HtmlNumberAttribute(const HtmlStringTable& attributes, const char* name, int otherwise)
{
    const QString value = HtmlAttribute(attributes, QString::fromLatin1(name)).trimmed();
    if (value.isEmpty())
        return otherwise;
    // Leading digits as the old number readers take them; the rest is ignored.
    qsizetype end = (value[0] == u'-' || value[0] == u'+') ? 1 : 0;
    while (end < value.size() && value[end].isDigit() && value[end].unicode() < 0x80)
        ++end;
    bool ok = false;
    const int number = value.left(end).toInt(&ok);
    return ok ? qBound(-1000000, number, 1000000) : 0;
}

int BoundedHtmlHeight(qint64 height)
{
    // The 64-bit argument lets callers add heights without int overflow before the clamp to plus
    // or minus 1000.
    return int(std::clamp<qint64>(height, -1000, 1000));
}

void HtmlParser::Run()
{
    const qsizetype size = m_text.size();
    qsizetype pos = 0;
    while (pos < size) {
        pos = Token(pos);
        // Progress is reported only at depth 0, so nested runs stay silent.
        if (m_depth == 0 && m_doc.m_progress)
            m_doc.m_progress->OnProgress(0, int(pos), int(size));
    }
}

HtmlBox* HtmlParser::Append(std::unique_ptr<HtmlBox> box)
{
    // The count since the last non-text box gives the column that tabs in preformatted text pad
    // from; any other box resets it to 0.
    if (box->kind == kHtmlText)
        m_columnChars += int(box->text.size());
    else
        m_columnChars = 0;
    m_list.push_back(std::move(box));
    return m_list.back().get();
}

HtmlBox* HtmlParser::AddText(const QString& text)
{
    // Subscripts and superscripts use two thirds of the height, so 12 becomes 8.
    const bool small = m_state.subscript || m_state.superscript;
    auto box = m_doc.NewTextBox(text, m_state.face, small ? m_state.height * 2 / 3 : m_state.height, m_state.bold,
                                m_state.italic);
    // Links and underlined text get a one-pixel bottom frame, and a link's frame takes the link
    // colour.
    if (m_state.linkActive || m_state.underline) {
        box->frameBits |= kFrameBottom;
        box->frameWidth = 1;
        if (m_state.linkActive)
            box->frameColour = kLinkColour;
    }
    if (m_state.strike) {
        box->frameBits |= kFrameStrike;
        box->frameWidth = 1;
    }
    // Active link text always takes the link colour, which overrides a font colour.
    box->textColour = m_state.linkActive ? kLinkColour : m_state.colour;
    box->backColour = kNoBackground;
    box->link = m_state.link;
    box->preformatted = m_pre;
    box->align = LineAlign();
    return Append(std::move(box));
}

HtmlBox* HtmlParser::AddBreak(int align)
{
    // Clearing lineHasContent makes Token drop blanks at the start of the next line.
    m_state.lineHasContent = false;
    return Append(m_doc.NewBreakBox(align));
}

void HtmlParser::EndLine()
{
    if (m_state.lineHasContent)
        AddBlank();
    AddBreak();
}

HtmlStringTable HtmlParser::Attributes(qsizetype pos, qsizetype end) const
{
    HtmlStringTable table;
    ParseHtmlAttributes(m_text.mid(pos, end - pos).toString(), table);
    return table;
}

qsizetype HtmlParser::FindTag(qsizetype from, std::initializer_list<int> wanted, int open, int close) const
{
    int tables = 0;
    int blocks = 0;
    // Tags inside nested tables are passed over. Blocks of the opening kind, with ul and ol
    // counted alike, must close before a wanted tag counts: looking for </ul> after "<ol>" skips
    // the first </ul> only once </ol> has been seen. When no wanted tag is found, the text size is
    // returned.
    for (qsizetype pos = m_text.indexOf(u'<', from); pos >= 0; pos = m_text.indexOf(u'<', pos + 1)) {
        const int tag = HtmlTagAt(m_text, pos);
        if (tag < 0)
            continue;
        if (tables == 0 && blocks == 0) {
            for (const int w : wanted) {
                if (tag == w)
                    return pos;
            }
        }
        if (tag == kTagTable)
            ++tables;
        else if (tag == kTagTableEnd && tables > 0)
            --tables;
        else if (tables == 0 && (tag == open || (open == kTagUl && tag == kTagOl)))
            ++blocks;
        else if (tables == 0 && blocks > 0 && (tag == close || (close == kTagUlEnd && tag == kTagOlEnd)))
            --blocks;
    }
    return m_text.size();
}

qsizetype HtmlParser::SkipBlanks(qsizetype pos) const
{
    while (pos < m_text.size() && IsHtmlBlank(m_text[pos]))
        ++pos;
    return pos;
}

qsizetype HtmlParser::Token(qsizetype pos)
{
    const QChar ch = m_text[pos];
    if (ch == u'<') {
        const int tag = HtmlTagAt(m_text, pos);
        if (tag >= 0)
            return Tag(tag, pos);
    }
    // Outside pre, spaces and line ends add a blank only once the line has content. In pre, each
    // one adds a blank, and line ends also add a break, with CR LF read as one.
    if (ch == u' ' || ch == u'\n' || ch == u'\r') {
        if (m_state.lineHasContent || m_pre)
            AddBlank();
        if (m_pre && ch != u' ') {
            AddBreak();
            if (ch == u'\r' && pos + 1 < m_text.size() && m_text[pos + 1] == u'\n')
                ++pos;
        }
        return pos + 1;
    }
    if (ch == u'\t') {
        // In pre, a tab pads to the next multiple of kTabStop counted from the column. A column
        // already on a stop gets a full kTabStop of spaces.
        if (m_pre)
            AddText(QString(kTabStop - m_columnChars % kTabStop, u' '));
        else if (m_state.lineHasContent)
            AddBlank();
        return pos + 1;
    }
    // A word runs to the next blank or '<'. A '<' that is not a known tag starts a word and is
    // kept as text.
    qsizetype end = pos + 1;
    while (end < m_text.size() && !IsHtmlBlank(m_text[end]) && m_text[end] != u'<')
        ++end;
    QString word = m_text.mid(pos, end - pos).toString();
    AddText(DecodeHtmlEntities(word));
    m_state.lineHasContent = true;
    return end;
}

qsizetype HtmlParser::Tag(int tag, qsizetype pos)
{
    const qsizetype end = HtmlTagEnd(m_text, pos);
    // Attributes are detected only by a space straight after the tag name, as in "<p " and "<div
    // ". A negative result from AlignedBlock falls through to the plain handling below.
    const bool withAttributes = pos + 2 < m_text.size() && m_text[pos + 2] == u' ';
    if (CanNest()
        && ((tag == kTagDiv && pos + 4 < m_text.size() && m_text[pos + 4] == u' ')
            || (tag == kTagP && withAttributes))) {
        const qsizetype next = AlignedBlock(tag, pos, end);
        if (next >= 0)
            return next;
    }
    switch (tag) {
    case kTagI:
        m_state.italic = true;
        break;
    case kTagIEnd:
        m_state.italic = false;
        break;
    case kTagB:
    case kTagStrong:
        m_state.bold = true;
        break;
    case kTagBEnd:
    case kTagStrongEnd:
        m_state.bold = false;
        break;
    case kTagU:
        m_state.underline = true;
        break;
    case kTagUEnd:
        m_state.underline = false;
        break;
    case kTagA:
        Anchor(Attributes(pos, end));
        break;
    case kTagAEnd:
        m_state.link = -1;
        m_state.linkActive = false;
        break;
    case kTagSmall:
        // small and big change the height by a third, rounding toward zero: 12 becomes 8 or 16.
        // Either closing tag restores the base height, not the height before the tag.
        m_state.height = BoundedHtmlHeight(qint64(m_state.height) + m_state.height / -3);
        break;
    case kTagBig:
        m_state.height = BoundedHtmlHeight(qint64(m_state.height) + m_state.height / 3);
        break;
    case kTagSmallEnd:
    case kTagBigEnd:
        m_state.height = m_height;
        break;
    case kTagCenter:
        m_state.centring = true;
        break;
    case kTagCenterEnd:
        m_state.centring = false;
        break;
    case kTagFont:
        Font(Attributes(pos, end));
        break;
    case kTagFontEnd:
        // Closing font restores face, height and colour to the parser's base values, whatever
        // nesting came before.
        m_state.face = m_face;
        m_state.height = m_height;
        m_state.colour = m_colour;
        break;
    case kTagImg:
        Image(Attributes(pos, end));
        break;
    case kTagH1:
    case kTagH2:
    case kTagH3:
        Heading(tag);
        break;
    case kTagH1End:
    case kTagH2End:
    case kTagH3End:
        EndLine();
        m_state.height = m_height;
        m_state.bold = false;
        break;
    case kTagBr: {
        if (m_state.lineHasContent)
            AddBlank();
        // The clear attribute counts whatever its value. EndLine then releases floats and drops
        // the pen below them.
        AddBreak()->clear = HasHtmlAttribute(Attributes(pos, end), QStringLiteral("clear"));
        break;
    }
    case kTagP: {
        // A paragraph ends the line, and if that line had content it adds an empty line below it.
        const bool hadContent = m_state.lineHasContent;
        EndLine();
        if (hadContent) {
            AddBlank();
            AddBreak();
        }
        break;
    }
    case kTagDiv:
    case kTagDivEnd:
        EndLine();
        break;
    case kTagHr:
        Rule();
        break;
    case kTagPre:
        // Without CanNest, these block tags are ignored and their content is parsed inline.
        if (CanNest())
            return Preformatted(end);
        break;
    case kTagUl:
    case kTagOl:
        if (CanNest())
            return List(tag, end);
        break;
    case kTagBlockquote:
        if (CanNest())
            return Blockquote(end);
        break;
    case kTagTable:
        if (CanNest())
            return Table(pos, end);
        break;
    case kTagSub:
        m_state.subscript = true;
        break;
    case kTagSubEnd:
        m_state.subscript = false;
        break;
    case kTagSup:
        m_state.superscript = true;
        break;
    case kTagSupEnd:
        m_state.superscript = false;
        break;
    case kTagStrike:
        m_state.strike = true;
        break;
    case kTagStrikeEnd:
        m_state.strike = false;
        break;
    case kTagInput:
        Input(Attributes(pos, end));
        break;
    case kTagSelect:
        // select and textarea always consume their content and return where parsing resumes.
        return Select(pos, end);
    case kTagTextarea:
        return TextArea(pos, end);
    case kTagForm:
        Form(Attributes(pos, end));
        break;
    case kTagFormEnd:
        m_doc.m_currentForm = -1;
        break;
    default:
        break;
    }
    return end;
}

void HtmlParser::Anchor(const HtmlStringTable& attributes)
{
    if (HasHtmlAttribute(attributes, QStringLiteral("href"))) {
        // The href is resolved against the base path. AppendOnce gives repeated targets one shared
        // index.
        const QString target = ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("href")), m_base);
        m_state.link = m_doc.m_links.AppendOnce(target);
        m_state.linkActive = true;
    }
    // A colour on an anchor draws its text in that colour, underlined, instead of the link colour.
    // The link index set above stays in place.
    if (HasHtmlAttribute(attributes, QStringLiteral("color"))) {
        m_state.colour = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("color"))));
        m_state.linkActive = false;
        m_state.underline = true;
    }
}

void HtmlParser::Font(const HtmlStringTable& attributes)
{
    if (HasHtmlAttribute(attributes, QStringLiteral("face")))
        m_state.face = HtmlAttribute(attributes, QStringLiteral("face")).section(u',', 0, 0).left(99);
    if (HasHtmlAttribute(attributes, QStringLiteral("color")))
        m_state.colour = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("color"))));
    const QString size = HtmlAttribute(attributes, QStringLiteral("size")).trimmed();
    const int number = HtmlNumberAttribute(attributes, "size");
    // A signed size is relative to the base height, so "+2" on 12 gives 14. An unsigned size maps
    // to number*4+8, so "3" gives 20. A size of 0, or one that cannot be read, leaves the height
    // unchanged.
    if (!size.isEmpty() && (size[0] == u'+' || size[0] == u'-'))
        m_state.height = BoundedHtmlHeight(qint64(m_height) + number);
    else if (number != 0)
        m_state.height = BoundedHtmlHeight(qint64(number) * 4 + 8);
}

void HtmlDocument::Parse(QStringView text, HtmlBoxList& list, const QString& face, int height, qint32 colour,
                         const QString& basePath, int depth, int blockAlign, bool preformatted)
{
    HtmlParser(*this, text, list, face, height, colour, basePath, depth, blockAlign, preformatted).Run();
}
