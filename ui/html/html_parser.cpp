#include "ui/html/html_attributes.h"
#include "ui/html/html_colour.h"
#include "ui/html/html_document.h"
#include "ui/html/html_entities.h"
#include "ui/html/html_tags.h"
#include "ui/html/html_text_measure.h"
#include "ui/html/html_url.h"

#include <initializer_list>

namespace {

constexpr qint32 kLinkColour = 0xFF0000;
constexpr int kTabStop = 5;
constexpr int kFormFontHeight = 15;
constexpr int kScrollBarWidth = 16;
const QString kFormFace = QStringLiteral("MS Sans serif");
const QString kFixedFace = QStringLiteral("Courier New");

struct TextState
{
    QString face;
    int height = 0;
    qint32 colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool subscript = false;
    bool superscript = false;
    bool strike = false;
    bool centring = false;
    int link = -1;
    bool linkActive = false;
    bool lineHasContent = false;
};

int AlignValue(const QString& value, int otherwise)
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

int NumberOf(const HtmlStringTable& attributes, const char* name, int otherwise = 0)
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

} // namespace

// One level of the recursive parse: walks a prepared text and appends boxes to a list.
class HtmlParser
{
public:
    HtmlParser(HtmlDocument& document, QStringView text, HtmlBoxList& list, const QString& face, int height,
               qint32 colour, const QString& basePath, int depth, int blockAlign, bool preformatted)
        : m_doc(document), m_text(text), m_list(list), m_face(face), m_height(height), m_colour(colour),
          m_base(basePath), m_depth(depth), m_blockAlign(blockAlign), m_pre(preformatted)
    {
        m_state.face = face;
        m_state.height = height;
        m_state.colour = colour;
    }

    void Run()
    {
        const qsizetype size = m_text.size();
        qsizetype pos = 0;
        while (pos < size) {
            pos = Token(pos);
            if (m_depth == 0 && m_doc.m_progress)
                m_doc.m_progress->OnProgress(0, int(pos), int(size));
        }
    }

private:
    int LineAlign() const { return m_state.centring ? kAlignCentre : m_blockAlign; }
    bool CanNest() const { return m_depth + 1 <= kHtmlMaxDepth; }

    HtmlBox* Append(std::unique_ptr<HtmlBox> box)
    {
        if (box->kind == kHtmlText)
            m_columnChars += int(box->text.size());
        else
            m_columnChars = 0;
        m_list.push_back(std::move(box));
        return m_list.back().get();
    }

    HtmlBox* AddText(const QString& text)
    {
        const bool small = m_state.subscript || m_state.superscript;
        auto box = m_doc.NewTextBox(text, m_state.face, small ? m_state.height * 2 / 3 : m_state.height,
                                    m_state.bold, m_state.italic);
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
        box->textColour = m_state.linkActive ? kLinkColour : m_state.colour;
        box->backColour = kNoBackground;
        box->link = m_state.link;
        box->preformatted = m_pre;
        box->align = LineAlign();
        return Append(std::move(box));
    }

    void AddBlank() { AddText(QStringLiteral(" ")); }

    HtmlBox* AddBreak(int align)
    {
        m_state.lineHasContent = false;
        return Append(m_doc.NewBreakBox(align));
    }
    HtmlBox* AddBreak() { return AddBreak(LineAlign()); }

    void EndLine()
    {
        if (m_state.lineHasContent)
            AddBlank();
        AddBreak();
    }

    HtmlStringTable Attributes(qsizetype pos, qsizetype end) const
    {
        HtmlStringTable table;
        ParseHtmlAttributes(m_text.mid(pos, end - pos).toString(), table);
        return table;
    }

    // Parses a piece of the text one level deeper into a list of boxes.
    void Nested(QStringView piece, HtmlBoxList& list, const QString& face, int height, qint32 colour, int align,
                bool preformatted)
    {
        m_doc.m_deepestLevel = qMax(m_doc.m_deepestLevel, m_depth + 1);
        HtmlParser(m_doc, piece, list, face, height, colour, m_base, m_depth + 1, align, preformatted).Run();
    }

    // The first of the tags at or after the position outside nested tables (and, with a
    // nesting pair, outside nested blocks of that pair); the text's size when none comes.
    qsizetype FindTag(qsizetype from, std::initializer_list<int> wanted, int open = -1, int close = -1) const
    {
        int tables = 0;
        int blocks = 0;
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

    qsizetype SkipBlanks(qsizetype pos) const
    {
        while (pos < m_text.size() && IsHtmlBlank(m_text[pos]))
            ++pos;
        return pos;
    }

    qsizetype Token(qsizetype pos)
    {
        const QChar ch = m_text[pos];
        if (ch == u'<') {
            const int tag = HtmlTagAt(m_text, pos);
            if (tag >= 0)
                return Tag(tag, pos);
        }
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
            if (m_pre)
                AddText(QString(kTabStop - m_columnChars % kTabStop, u' '));
            else if (m_state.lineHasContent)
                AddBlank();
            return pos + 1;
        }
        qsizetype end = pos + 1;
        while (end < m_text.size() && !IsHtmlBlank(m_text[end]) && m_text[end] != u'<')
            ++end;
        QString word = m_text.mid(pos, end - pos).toString();
        AddText(DecodeHtmlEntities(word));
        m_state.lineHasContent = true;
        return end;
    }

    qsizetype Tag(int tag, qsizetype pos)
    {
        const qsizetype end = HtmlTagEnd(m_text, pos);
        const bool withAttributes = pos + 2 < m_text.size() && m_text[pos + 2] == u' ';
        if (CanNest() && ((tag == kTagDiv && pos + 4 < m_text.size() && m_text[pos + 4] == u' ')
                          || (tag == kTagP && withAttributes))) {
            const qsizetype next = AlignedBlock(tag, pos, end);
            if (next >= 0)
                return next;
        }
        switch (tag) {
        case kTagI: m_state.italic = true; break;
        case kTagIEnd: m_state.italic = false; break;
        case kTagB:
        case kTagStrong: m_state.bold = true; break;
        case kTagBEnd:
        case kTagStrongEnd: m_state.bold = false; break;
        case kTagU: m_state.underline = true; break;
        case kTagUEnd: m_state.underline = false; break;
        case kTagA: Anchor(Attributes(pos, end)); break;
        case kTagAEnd:
            m_state.link = -1;
            m_state.linkActive = false;
            break;
        case kTagSmall: m_state.height = m_state.height + m_state.height / -3; break;
        case kTagBig: m_state.height = m_state.height + m_state.height / 3; break;
        case kTagSmallEnd:
        case kTagBigEnd: m_state.height = m_height; break;
        case kTagCenter: m_state.centring = true; break;
        case kTagCenterEnd: m_state.centring = false; break;
        case kTagFont: Font(Attributes(pos, end)); break;
        case kTagFontEnd:
            m_state.face = m_face;
            m_state.height = m_height;
            m_state.colour = m_colour;
            break;
        case kTagImg: Image(Attributes(pos, end)); break;
        case kTagH1:
        case kTagH2:
        case kTagH3: Heading(tag); break;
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
            AddBreak()->clear = HasHtmlAttribute(Attributes(pos, end), QStringLiteral("clear"));
            break;
        }
        case kTagP: {
            const bool hadContent = m_state.lineHasContent;
            EndLine();
            if (hadContent) {
                AddBlank();
                AddBreak();
            }
            break;
        }
        case kTagDiv:
        case kTagDivEnd: EndLine(); break;
        case kTagHr: Rule(); break;
        case kTagPre:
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
        case kTagSub: m_state.subscript = true; break;
        case kTagSubEnd: m_state.subscript = false; break;
        case kTagSup: m_state.superscript = true; break;
        case kTagSupEnd: m_state.superscript = false; break;
        case kTagStrike: m_state.strike = true; break;
        case kTagStrikeEnd: m_state.strike = false; break;
        case kTagInput: Input(Attributes(pos, end)); break;
        case kTagSelect: return Select(pos, end);
        case kTagTextarea: return TextArea(pos, end);
        case kTagForm: Form(Attributes(pos, end)); break;
        case kTagFormEnd: m_doc.m_currentForm = -1; break;
        default: break;
        }
        return end;
    }

    // A div or p with attributes; -1 when its alignment changes nothing and it is a plain tag.
    qsizetype AlignedBlock(int tag, qsizetype pos, qsizetype end)
    {
        const int align = AlignValue(HtmlAttribute(Attributes(pos, end), QStringLiteral("align")), kAlignLeft);
        const bool differs = align != m_blockAlign || (m_state.centring && align != kAlignRight);
        if (!differs)
            return -1;
        // Looked for only now: a run of blocks that change nothing must not scan the rest each time.
        const qsizetype close = tag == kTagDiv ? FindTag(end, {kTagDivEnd}, kTagDiv, kTagDivEnd)
                                               : FindTag(end, {kTagPEnd, kTagP, kTagHr});
        const int oldAlign = LineAlign();
        AddBreak(align);
        Nested(m_text.mid(end, close - end), m_list, m_state.face, m_state.height, m_state.colour, align, m_pre);
        AddBreak(oldAlign);
        if (close >= m_text.size())
            return close;
        // A p block ends before the tag that ends it unless that is its own closing tag.
        if (tag == kTagP && HtmlTagAt(m_text, close) != kTagPEnd)
            return close;
        return HtmlTagEnd(m_text, close);
    }

    void Anchor(const HtmlStringTable& attributes)
    {
        if (HasHtmlAttribute(attributes, QStringLiteral("href"))) {
            const QString target = ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("href")), m_base);
            m_state.link = m_doc.m_links.AppendOnce(target);
            m_state.linkActive = true;
        }
        if (HasHtmlAttribute(attributes, QStringLiteral("color"))) {
            m_state.colour = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("color"))));
            m_state.linkActive = false;
            m_state.underline = true;
        }
    }

    void Font(const HtmlStringTable& attributes)
    {
        if (HasHtmlAttribute(attributes, QStringLiteral("face")))
            m_state.face = HtmlAttribute(attributes, QStringLiteral("face")).section(u',', 0, 0).left(99);
        if (HasHtmlAttribute(attributes, QStringLiteral("color")))
            m_state.colour = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("color"))));
        const QString size = HtmlAttribute(attributes, QStringLiteral("size")).trimmed();
        const int number = NumberOf(attributes, "size");
        if (!size.isEmpty() && (size[0] == u'+' || size[0] == u'-'))
            m_state.height = qBound(-1000, m_height + number, 1000);
        else if (number != 0)
            m_state.height = qBound(-1000, number * 4 + 8, 1000);
    }

    void Heading(int tag)
    {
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

    void Rule()
    {
        if (m_state.lineHasContent)
            AddBlank();
        HtmlBox* rule = AddBreak();
        rule->height = 2;
        rule->width = 1;
        rule->frameBits = kFrameAll;
        rule->frameWidth = 1;
        rule->frameColour = kFrameSunken;
        AddBlank();
        AddBreak();
    }

    void Image(const HtmlStringTable& attributes)
    {
        const auto pixels = [&](const char* name) {
            const QString value = HtmlAttribute(attributes, QString::fromLatin1(name));
            return value.contains(u'%') ? -1 : (value.trimmed().isEmpty() ? -1 : NumberOf(attributes, name));
        };
        const int width = pixels("width");
        const int height = pixels("height");
        if (width == 0 || height == 0)
            return;
        const QString align = HtmlAttribute(attributes, QStringLiteral("align"));
        const int side = align.compare(QStringLiteral("left"), Qt::CaseInsensitive) == 0    ? 0
                       : align.compare(QStringLiteral("right"), Qt::CaseInsensitive) == 0 ? 1
                                                                                           : -1;
        auto image = m_doc.NewImageBox(ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("src")), m_base),
                                       qMax(width, 0), qMax(height, 0));
        const int border = NumberOf(attributes, "border");
        if (border > 0) {
            image->frameBits = kFrameAll;
            image->frameWidth = border;
        }
        image->link = m_state.link;
        image->preformatted = m_pre;
        if (side < 0 || !CanNest()) {
            image->align = LineAlign();
            Append(std::move(image));
            m_state.lineHasContent = true;
            return;
        }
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

    qsizetype Preformatted(qsizetype end)
    {
        const qsizetype close = FindTag(end, {kTagPreEnd}, kTagPre, kTagPreEnd);
        AddBreak();
        auto cell = m_doc.NewCellBox();
        cell->padding = 0;
        Nested(m_text.mid(end, close - end), cell->children, kFixedFace, m_state.height, m_state.colour,
               kAlignLeft, true);
        Append(std::move(cell));
        AddBreak();
        return SkipBlanks(HtmlTagEnd(m_text, close));
    }

    qsizetype Blockquote(qsizetype end)
    {
        const qsizetype close = HtmlFind(m_text, end, u"</blockquote");
        AddBreak();
        auto cell = m_doc.NewCellBox();
        cell->padding = 15;
        Nested(m_text.mid(end, close - end), cell->children, m_state.face, m_state.height, m_state.colour,
               m_blockAlign, m_pre);
        Append(std::move(cell));
        AddBreak();
        return HtmlTagEnd(m_text, close);
    }

    QString Bullet(int tag, int number) const
    {
        const bool odd = m_doc.m_listDepth % 2 != 0;
        if (tag == kTagUl)
            return odd ? QStringLiteral(" m ") : QStringLiteral(" l ");
        const QString mark = odd ? QString(QChar(u'a' + number % 26)) : QString::number(number + 1);
        return QStringLiteral("   ") + mark + QStringLiteral(".    ");
    }

    qsizetype List(int tag, qsizetype end)
    {
        AddBreak();
        const qsizetype close = FindTag(end, {kTagUlEnd, kTagOlEnd}, kTagUl, kTagUlEnd);
        int number = 0;
        qsizetype item = FindTag(end, {kTagLi}, kTagUl, kTagUlEnd);
        while (item < close) {
            const qsizetype itemStart = HtmlTagEnd(m_text, item);
            const qsizetype next = qMin(close, FindTag(itemStart, {kTagLi}, kTagUl, kTagUlEnd));

            auto bullet = m_doc.NewCellBox();
            bullet->row = number;
            bullet->column = 0;
            bullet->padding = 2;
            bullet->frameColour = 0;
            const QString mark = Bullet(tag, number);
            Nested(mark, bullet->children, tag == kTagUl ? QStringLiteral("Wingdings") : m_face, m_height, m_colour,
                   kAlignLeft, false);
            Append(std::move(bullet));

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

    struct TableFacts
    {
        qint32 background = kNoBackground;
        qint32 borderColour = -1;
        int width = 0;
        int height = 0;
        int border = 0;
        int padding = 4;
        int spacing = 4;
        int backImage = -1;
        int floatSide = -1;
        int align = kAlignLeft;
    };

    qsizetype Table(qsizetype pos, qsizetype end)
    {
        const HtmlStringTable attributes = Attributes(pos, end);
        TableFacts table;
        if (HasHtmlAttribute(attributes, QStringLiteral("bgcolor")))
            table.background = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bgcolor"))));
        if (HasHtmlAttribute(attributes, QStringLiteral("bordercolor")))
            table.borderColour = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bordercolor"))));
        const QString width = HtmlAttribute(attributes, QStringLiteral("width"));
        table.width = width.contains(u'%') ? -NumberOf(attributes, "width") : NumberOf(attributes, "width");
        if (!HtmlAttribute(attributes, QStringLiteral("height")).contains(u'%'))
            table.height = NumberOf(attributes, "height");
        table.border = qBound(0, NumberOf(attributes, "border"), 100);
        table.padding = qBound(0, NumberOf(attributes, "cellpadding", 4), 1000);
        table.spacing = qBound(0, NumberOf(attributes, "cellspacing", 4), 1000);
        const QString background = HtmlAttribute(attributes, QStringLiteral("background"));
        if (!background.isEmpty())
            table.backImage = m_doc.FindImage(ResolveHtmlUrl(background, m_base), true);
        const QString align = HtmlAttribute(attributes, QStringLiteral("align"));
        if (align.compare(QStringLiteral("center"), Qt::CaseInsensitive) == 0)
            m_state.centring = true;
        else if (align.compare(QStringLiteral("right"), Qt::CaseInsensitive) == 0)
            table.floatSide = 1;
        else if (align.compare(QStringLiteral("left"), Qt::CaseInsensitive) == 0)
            table.floatSide = 0;
        table.align = LineAlign();

        HtmlBox* frame = AddBreak(table.align);
        frame->backColour = table.background;
        frame->backImage = table.backImage;

        const qsizetype close = FindTag(end, {kTagTableEnd}, kTagTable, kTagTableEnd);
        TableRows(table, end, close);
        AddBreak();
        return SkipBlanks(HtmlTagEnd(m_text, close));
    }

    void TableRows(const TableFacts& table, qsizetype from, qsizetype close)
    {
        int row = -1;
        int column = 0;
        bool rowHasCells = false;
        qint32 rowColour = kNoBackground;
        int rowAlign = kAlignLeft;
        qsizetype pos = FindTag(from, {kTagTr, kTagTd, kTagTh, kTagForm, kTagFormEnd});
        while (pos < close) {
            const int tag = HtmlTagAt(m_text, pos);
            const qsizetype end = HtmlTagEnd(m_text, pos);
            qsizetype next = end;
            if (tag == kTagTr) {
                if (rowHasCells)
                    AddBreak();
                rowHasCells = false;
                ++row;
                column = 0;
                const HtmlStringTable attributes = Attributes(pos, end);
                rowColour = HasHtmlAttribute(attributes, QStringLiteral("bgcolor"))
                    ? qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bgcolor"))))
                    : kNoBackground;
                rowAlign = AlignValue(HtmlAttribute(attributes, QStringLiteral("align")), rowAlign);
            } else if (tag == kTagTd || tag == kTagTh) {
                if (row < 0)
                    row = 0;
                const qsizetype cellEnd = qMin(close, FindTag(end, {kTagTd, kTagTdEnd, kTagTh, kTagThEnd, kTagTr, kTagTrEnd}));
                Cell(table, tag == kTagTh, Attributes(pos, end), m_text.mid(end, cellEnd - end), row, column, rowColour,
                     rowAlign);
                rowHasCells = true;
                next = cellEnd;
            } else if (tag == kTagForm) {
                Form(Attributes(pos, end));
            } else if (tag == kTagFormEnd) {
                m_doc.m_currentForm = -1;
            }
            pos = next >= close ? close : FindTag(next, {kTagTr, kTagTd, kTagTh, kTagForm, kTagFormEnd});
        }
        if (rowHasCells)
            AddBreak();
    }

    void Cell(const TableFacts& table, bool header, const HtmlStringTable& attributes, QStringView content, int row,
              int& column, qint32 rowColour, int rowAlign)
    {
        auto cell = m_doc.NewCellBox();
        const QString width = HtmlAttribute(attributes, QStringLiteral("width"));
        if (width.contains(u'%'))
            cell->cellWidth = table.width > 0 ? table.width * NumberOf(attributes, "width") / 100 : 0;
        else
            cell->cellWidth = qBound(0, NumberOf(attributes, "width"), 100000);
        cell->cellHeight = qBound(0, NumberOf(attributes, "height"), 100000);
        cell->backColour = HasHtmlAttribute(attributes, QStringLiteral("bgcolor"))
            ? qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bgcolor"))))
            : rowColour;
        cell->columnSpan = qBound(1, NumberOf(attributes, "colspan", 1), 1000);
        cell->rowSpan = qBound(1, NumberOf(attributes, "rowspan", 1), 1000);
        int contentAlign = AlignValue(HtmlAttribute(attributes, QStringLiteral("align")), rowAlign);
        const QString valign = HtmlAttribute(attributes, QStringLiteral("valign"));
        cell->verticalAlign = valign.compare(QStringLiteral("bottom"), Qt::CaseInsensitive) == 0 ? 1
                            : AlignValue(valign, 0) == kAlignCentre                               ? 2
                                                                                                  : 0;
        const QString background = HtmlAttribute(attributes, QStringLiteral("background"));
        if (!background.isEmpty())
            cell->backImage = m_doc.FindImage(ResolveHtmlUrl(background, m_base), true);
        const bool nowrap = cell->cellWidth == 0
            && (HasHtmlAttribute(attributes, QStringLiteral("nowrap"))
                || HasHtmlAttribute(attributes, QStringLiteral("nobreak")));
        int height = m_height;
        if (header) {
            height += 4;
            contentAlign = kAlignCentre;
        }
        cell->row = row;
        cell->column = column;
        cell->align = table.align;
        cell->border = table.border;
        if (table.border > 0) {
            cell->frameBits = kFrameAll;
            cell->frameWidth = 1;
        }
        cell->frameColour = table.borderColour;
        cell->padding = table.padding + (table.border > 0 ? 1 : 0);
        cell->spacing = table.spacing;
        cell->tableWidth = table.width;
        cell->tableHeight = table.height;
        cell->floatSide = table.floatSide;
        Nested(content, cell->children, m_face, height, m_colour, contentAlign, nowrap);
        column += cell->columnSpan;
        Append(std::move(cell));
    }

    void Form(const HtmlStringTable& attributes)
    {
        const QString action = ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("action")), m_base);
        QString method = HtmlAttribute(attributes, QStringLiteral("method"));
        if (method.isEmpty())
            method = QStringLiteral("get");
        m_doc.m_currentForm = m_doc.m_progress ? m_doc.m_progress->OnFormStart(action, method) : 0;
    }

    HtmlBox* FormBox(const QString& text, const QString& face, int height, qint32 frameColour, qint32 background)
    {
        auto box = m_doc.NewTextBox(text, face, height, false, false);
        box->frameBits = kFrameAll;
        box->frameWidth = 2;
        box->frameColour = frameColour;
        box->backColour = background;
        box->textColour = m_state.colour;
        box->link = m_state.link;
        box->align = LineAlign();
        box->preformatted = m_pre;
        m_state.lineHasContent = true;
        return Append(std::move(box));
    }

    void Input(const HtmlStringTable& attributes)
    {
        const QString type = HtmlAttribute(attributes, QStringLiteral("type")).toLower();
        const int size = qBound(0, NumberOf(attributes, "size", 10), 1000);
        const int maxLength = NumberOf(attributes, "maxlength");
        const QString value = HtmlAttribute(attributes, QStringLiteral("value"));
        const QString name = HtmlAttribute(attributes, QStringLiteral("name"));
        const int form = m_doc.m_currentForm;
        CHTMLProgress* host = m_doc.m_progress;
        HtmlBox* box = nullptr;
        std::intptr_t handle = 0;
        if (type == u"text" || type == u"password" || type.isEmpty()) {
            box = FormBox(QString(size, u'0'), kFormFace, kFormFontHeight, kFrameSunken, 0xFFFFFF);
            box->width += 8;
            box->height += 4;
            box->text = value;
            if (host)
                handle = host->OnCreateEdit(size, maxLength, box->width, box->height, value, false, name, form,
                                            type == u"password");
        } else if (type == u"button" || type == u"submit") {
            box = FormBox(value, kFormFace, kFormFontHeight, kFrameRaised, 0xC0C0C0);
            box->width += 8;
            box->height += 4;
            if (host)
                handle = host->OnCreateButton(box->width, box->height, value, name, form);
        } else if (type == u"radio" || type == u"checkbox") {
            box = FormBox(QStringLiteral("    "), m_state.face, m_state.height, kFrameSunken, 0xFFFFFF);
            box->width = 13;
            box->height = 13;
            if (host)
                handle = type == u"radio" ? host->OnCreateRadio(13, 13, value, name, form)
                                          : host->OnCreateCheckBox(13, 13, value, name, form);
        } else if (type == u"hidden") {
            box = AddText(value);
            box->width = 0;
            box->height = 0;
            if (host)
                handle = host->OnCreateEdit(size, maxLength, 0, 0, value, false, name, form, false);
        } else if (type == u"image") {
            const int link = m_doc.m_links.AppendOnce(QStringLiteral("Submit(%1)").arg(form));
            auto image = m_doc.NewImageBox(ResolveHtmlUrl(HtmlAttribute(attributes, QStringLiteral("src")), m_base),
                                           qMax(0, NumberOf(attributes, "width")), qMax(0, NumberOf(attributes, "height")));
            image->link = link;
            image->align = LineAlign();
            Append(std::move(image));
            m_state.lineHasContent = true;
            return;
        } else {
            return;
        }
        box->childControl = handle;
    }

    qsizetype Select(qsizetype pos, qsizetype end)
    {
        const QString name = HtmlAttribute(Attributes(pos, end), QStringLiteral("name"));
        const qsizetype close = HtmlFind(m_text, end, u"</select");
        HtmlStringTable options;
        int selected = 0;
        int widest = 0;
        for (qsizetype option = HtmlFind(m_text, end, u"<option"); option < close;) {
            const qsizetype optionEnd = HtmlTagEnd(m_text, option);
            const qsizetype next = qMin(close, HtmlFind(m_text, optionEnd, u"<option"));
            const HtmlStringTable attributes = Attributes(option, optionEnd);
            QString text = m_text.mid(optionEnd, next - optionEnd).toString().trimmed();
            HtmlStringRow row;
            row.Append(DecodeHtmlEntities(text));
            row.Append(HtmlAttribute(attributes, QStringLiteral("value")));
            if (HasHtmlAttribute(attributes, QStringLiteral("selected")))
                selected = int(options.size());
            widest = qMax(widest, MeasureHtmlText(kFormFace, kFormFontHeight, false, false, text).width());
            options.push_back(std::move(row));
            option = next;
        }
        const QString first = options.empty() ? QString() : options.front().Element(0);
        HtmlBox* box = FormBox(first, kFormFace, kFormFontHeight, kFrameSunken, 0xFFFFFF);
        box->width = widest + kScrollBarWidth + 8;
        box->height += 4;
        if (m_doc.m_progress)
            box->childControl =
                m_doc.m_progress->OnCreateList(box->width, box->height, options, selected, name, m_doc.m_currentForm);
        else
            box->childControl = 0;
        return HtmlTagEnd(m_text, close);
    }

    qsizetype TextArea(qsizetype pos, qsizetype end)
    {
        const HtmlStringTable attributes = Attributes(pos, end);
        const int columns = qBound(1, NumberOf(attributes, "cols", 15), 1000);
        const int rows = qBound(1, NumberOf(attributes, "rows", 3), 1000);
        const qsizetype close = HtmlFind(m_text, end, u"</textarea");
        const QString content = m_text.mid(end, close - end).toString();
        HtmlBox* box = FormBox(QStringLiteral(" "), kFixedFace, kFormFontHeight, kFrameSunken, 0xFFFFFF);
        box->width = box->width * columns + 4;
        box->height = box->height * rows + 4;
        box->text = content;
        box->childControl = m_doc.m_progress
            ? m_doc.m_progress->OnCreateEdit(columns, 0, box->width, box->height, content, true,
                                             HtmlAttribute(attributes, QStringLiteral("name")), m_doc.m_currentForm,
                                             false)
            : 0;
        return HtmlTagEnd(m_text, close);
    }

    HtmlDocument& m_doc;
    QStringView m_text;
    HtmlBoxList& m_list;
    const QString m_face;
    const int m_height;
    const qint32 m_colour;
    const QString& m_base;
    const int m_depth;
    const int m_blockAlign;
    const bool m_pre;
    TextState m_state;
    int m_columnChars = 0;
};

void HtmlDocument::Parse(QStringView text, HtmlBoxList& list, const QString& face, int height, qint32 colour,
                         const QString& basePath, int depth, int blockAlign, bool preformatted)
{
    HtmlParser(*this, text, list, face, height, colour, basePath, depth, blockAlign, preformatted).Run();
}
