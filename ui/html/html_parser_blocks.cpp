/*
 * Turns block tags into boxes: aligned div and p blocks, headings, rules, images, preformatted
 * text, blockquotes and lists. Most handlers find the end of their block with FindTag or HtmlFind,
 * put line breaks around it, and pass the inner text to Nested. Nested runs a fresh HtmlParser one
 * level deeper, into either this list or the children of a new cell box. Handlers that consume a
 * range return the position just past it, for the caller to resume from; Heading, Rule and Image
 * only append boxes or change the text state. Lists alternate bullet style through the document's
 * shared m_listDepth.
 */
#include "ui/html/html_parser.h"

#include "ui/html/html_attributes.h"
#include "ui/html/html_tags.h"
#include "ui/html/html_url.h"

qsizetype HtmlParser::AlignedBlock(int tag, qsizetype pos, qsizetype end)
{
    // An absent or unrecognised align gives left, so a block with no align attribute on a centred
    // line still counts as differing below.
    const int align = HtmlAlignValue(HtmlAttribute(Attributes(pos, end), QStringLiteral("align")), kAlignLeft);
    // The second test catches a block whose align equals the block alignment while centring is on,
    // because LineAlign would otherwise centre its lines. Example: with m_blockAlign left,
    // centring on and align left, differs is true.
    const bool differs = align != m_blockAlign || (m_state.centring && align != kAlignRight);
    if (!differs)
        return -1;
    // Looked for only now: a run of blocks that change nothing must not scan the rest each time.
    const qsizetype close =
        tag == kTagDiv ? FindTag(end, {kTagDivEnd}, kTagDiv, kTagDivEnd) : FindTag(end, {kTagPEnd, kTagP, kTagHr});
    // Saved before the break so that the line after the block returns to the surrounding
    // alignment, centring included.
    const int oldAlign = LineAlign();
    AddBreak(align);
    // The inner parse writes into m_list itself, so its boxes sit inline in this list rather than
    // in a cell. It inherits the current face, height and colour.
    Nested(m_text.mid(end, close - end), m_list, m_state.face, m_state.height, m_state.colour, align, m_pre);
    AddBreak(oldAlign);
    // No closing tag was found, so the whole rest of the text was consumed.
    if (close >= m_text.size())
        return close;
    // A p block ends before the tag that ends it unless that is its own closing tag.
    if (tag == kTagP && HtmlTagAt(m_text, close) != kTagPEnd)
        return close;
    return HtmlTagEnd(m_text, close);
}

// The heading starts on a fresh line with a blank line above it: break, blank, break, blank. Its
// height is scaled from this level's base height. Example: a base of 12 gives 24 for h1, 18 for h2
// and 16 for any other level.
void HtmlParser::Heading(int tag)
{
    // A line that already holds text gets a trailing blank before it is broken; an empty line gets
    // none.
    if (m_state.lineHasContent)
        AddBlank();
    AddBreak();
    AddBlank();
    AddBreak();
    AddBlank();
    if (tag == kTagH1)
        m_state.height = m_height * 2;
    else if (tag == kTagH2)
        m_state.height = m_height + m_height / 2;
    else
        m_state.height = m_height + m_height / 3;
    m_state.bold = true;
}

void HtmlParser::Rule()
{
    if (m_state.lineHasContent)
        AddBlank();
    // The break box returned by AddBreak becomes the rule itself: its size and frame are
    // overwritten, and a blank line follows it.
    HtmlBox* rule = AddBreak();
    rule->height = 2;
    rule->width = 1;
    rule->frameBits = kFrameAll;
    rule->frameWidth = 1;
    rule->frameColour = kFrameSunken;
    AddBlank();
    AddBreak();
}

void HtmlParser::Image(const HtmlStringTable& attributes)
{
    // Gives -1 for a percentage or a blank attribute, and otherwise the bounded number, which may
    // be 0.
    const auto pixels = [&](const char* name) {
        const QString value = HtmlAttribute(attributes, QString::fromLatin1(name));
        return value.contains(u'%') ? -1 : (value.trimmed().isEmpty() ? -1 : HtmlNumberAttribute(attributes, name));
    };
    const int width = pixels("width");
    const int height = pixels("height");
    // An explicit zero width or height drops the image; an unknown size of -1 still passes.
    if (width == 0 || height == 0)
        return;
    const QString align = HtmlAttribute(attributes, QStringLiteral("align"));
    // Side 0 is left and 1 is right; any other value gives -1 and keeps the image inline.
    const int side = align.compare(QStringLiteral("left"), Qt::CaseInsensitive) == 0    ? 0
                     : align.compare(QStringLiteral("right"), Qt::CaseInsensitive) == 0 ? 1
                                                                                        : -1;
    auto image = m_doc.NewImageBox(ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("src")), m_base),
                                   qMax(width, 0), qMax(height, 0));
    const int border = HtmlNumberAttribute(attributes, "border");
    if (border > 0) {
        image->frameBits = kFrameAll;
        image->frameWidth = border;
    }
    image->link = m_state.link;
    image->preformatted = m_pre;
    // The image stays inline when no float side was asked for, or when one more level would pass
    // kHtmlMaxDepth.
    if (side < 0 || !CanNest()) {
        image->align = LineAlign();
        Append(std::move(image));
        m_state.lineHasContent = true;
        return;
    }
    // A floated image goes alone into a cell box with its float side set, between breaks. The
    // deepest level is raised by hand because this cell is built without Nested.
    AddBreak();
    auto cell = m_doc.NewCellBox();
    cell->padding = 4;
    cell->floatSide = side;
    cell->align = side == 0 ? kAlignLeft : kAlignRight;
    cell->frameColour = -1;
    image->align = kAlignLeft;
    cell->children.push_back(std::move(image));
    m_doc.m_deepestLevel = qMax(m_doc.m_deepestLevel, m_depth + 1);
    Append(std::move(cell));
    AddBreak();
    AddBreak();
}

qsizetype HtmlParser::Preformatted(qsizetype end)
{
    // Nested pre pairs are counted, and the inside is parsed in the fixed face with preformatting
    // on, into a cell with no padding. Blanks after the closing tag are skipped.
    const qsizetype close = FindTag(end, {kTagPreEnd}, kTagPre, kTagPreEnd);
    AddBreak();
    auto cell = m_doc.NewCellBox();
    cell->padding = 0;
    Nested(m_text.mid(end, close - end), cell->children, kFixedFace, m_state.height, m_state.colour, kAlignLeft, true);
    Append(std::move(cell));
    AddBreak();
    return SkipBlanks(HtmlTagEnd(m_text, close));
}

qsizetype HtmlParser::Blockquote(qsizetype end)
{
    // The end is the first closing blockquote, with no nesting count. The content keeps this
    // level's alignment and preformatting inside a cell padded by 15.
    const qsizetype close = HtmlFind(m_text, end, u"</blockquote");
    AddBreak();
    auto cell = m_doc.NewCellBox();
    cell->padding = 15;
    Nested(m_text.mid(end, close - end), cell->children, m_state.face, m_state.height, m_state.colour, m_blockAlign,
           m_pre);
    Append(std::move(cell));
    AddBreak();
    return HtmlTagEnd(m_text, close);
}

QString HtmlParser::Bullet(int tag, int number) const
{
    // An odd list depth switches the style: unordered lists alternate between two marks, ordered
    // lists between letters and numbers. Example: number 2 gives "c" at odd depth and "3" at even
    // depth; letters wrap after 26, so 27 gives "b".
    const bool odd = m_doc.m_listDepth % 2 != 0;
    if (tag == kTagUl)
        return odd ? QStringLiteral(" m ") : QStringLiteral(" l ");
    const QString mark = odd ? QString(QChar(u'a' + number % 26)) : QString::number(number + 1);
    return QStringLiteral("   ") + mark + QStringLiteral(".    ");
}

qsizetype HtmlParser::List(int tag, qsizetype end)
{
    AddBreak();
    // Closing ul or ol tags both end the list, and ul pairs are counted for nesting.
    const qsizetype close = FindTag(end, {kTagUlEnd, kTagOlEnd}, kTagUl, kTagUlEnd);
    int number = 0;
    qsizetype item = FindTag(end, {kTagLi}, kTagUl, kTagUlEnd);
    while (item < close) {
        const qsizetype itemStart = HtmlTagEnd(m_text, item);
        // An item runs to the next li at this level or to the list's end, whichever comes first.
        const qsizetype next = qMin(close, FindTag(itemStart, {kTagLi}, kTagUl, kTagUlEnd));

        // Each item becomes a row of two cells sharing the item's index: column 0 holds the bullet
        // and column 1 the body.
        auto bullet = m_doc.NewCellBox();
        bullet->row = number;
        bullet->column = 0;
        bullet->padding = 2;
        bullet->frameColour = 0;
        const QString mark = Bullet(tag, number);
        // Bullets take this level's base height and colour rather than the current text state.
        Nested(mark, bullet->children, tag == kTagUl ? QStringLiteral("Wingdings") : m_face, m_height, m_colour,
               kAlignLeft, false);
        Append(std::move(bullet));

        // Depth is raised only around the body, so that lists nested inside it use the other
        // bullet style; it is lowered again before the next item.
        ++m_doc.m_listDepth;
        auto body = m_doc.NewCellBox();
        body->row = number;
        body->column = 1;
        body->padding = 2;
        Nested(m_text.mid(itemStart, next - itemStart), body->children, m_face, m_height, m_colour, m_blockAlign,
               m_pre);
        Append(std::move(body));
        --m_doc.m_listDepth;
        AddBreak();

        ++number;
        item = next;
    }
    return HtmlTagEnd(m_text, close);
}
