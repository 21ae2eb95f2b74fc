/*
 * Lays out tables as cell boxes in the current list. Table reads the table's attributes into
 * TableFacts, and TableRows walks the tr, td, th and form tags up to the matching closing table
 * tag. Cell builds one cell box per td or th and parses its content one level deeper. Rows and
 * columns are plain numbers stored on the cells, and breaks mark the rows; the break before the
 * table carries its background colour and image. Form tags met between cells set or clear the
 * document's current form.
 */
#include "ui/html/html_parser.h"

#include "ui/html/html_attributes.h"
#include "ui/html/html_colour.h"
#include "ui/html/html_tags.h"
#include "ui/html/html_url.h"

qsizetype HtmlParser::Table(qsizetype pos, qsizetype end)
{
    const HtmlStringTable attributes = Attributes(pos, end);
    TableFacts table;
    if (HasHtmlAttribute(attributes, QStringLiteral("bgcolor")))
        table.background = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bgcolor"))));
    if (HasHtmlAttribute(attributes, QStringLiteral("bordercolor")))
        table.borderColour = qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bordercolor"))));
    const QString width = HtmlAttribute(attributes, QStringLiteral("width"));
    // A percentage width is stored negated. Example: width="80%" gives -80, and width="500" gives
    // 500.
    table.width =
        width.contains(u'%') ? -HtmlNumberAttribute(attributes, "width") : HtmlNumberAttribute(attributes, "width");
    // A percentage height is ignored and leaves 0.
    if (!HtmlAttribute(attributes, QStringLiteral("height")).contains(u'%'))
        table.height = HtmlNumberAttribute(attributes, "height");
    table.border = qBound(0, HtmlNumberAttribute(attributes, "border"), 100);
    table.padding = qBound(0, HtmlNumberAttribute(attributes, "cellpadding", 4), 1000);
    table.spacing = qBound(0, HtmlNumberAttribute(attributes, "cellspacing", 4), 1000);
    const QString background = HtmlAttribute(attributes, QStringLiteral("background"));
    if (!background.isEmpty())
        table.backImage = m_doc.FindImage(ResolveHtmlUrl(background, m_base), true);
    const QString align = HtmlAttribute(attributes, QStringLiteral("align"));
    // Center turns centring on in m_state, and it stays on after the table. Left or right makes
    // the table float instead.
    if (align.compare(QStringLiteral("center"), Qt::CaseInsensitive) == 0)
        m_state.centring = true;
    else if (align.compare(QStringLiteral("right"), Qt::CaseInsensitive) == 0)
        table.floatSide = 1;
    else if (align.compare(QStringLiteral("left"), Qt::CaseInsensitive) == 0)
        table.floatSide = 0;
    // Read after the align attribute, so that a centred table takes the centre alignment.
    table.align = LineAlign();

    HtmlBox* frame = AddBreak(table.align);
    frame->backColour = table.background;
    frame->backImage = table.backImage;

    // Nested table pairs are counted, so an inner closing tag does not end this table.
    const qsizetype close = FindTag(end, {kTagTableEnd}, kTagTable, kTagTableEnd);
    TableRows(table, end, close);
    AddBreak();
    return SkipBlanks(HtmlTagEnd(m_text, close));
}

void HtmlParser::TableRows(const TableFacts& table, qsizetype from, qsizetype close)
{
    // row starts at -1 so that the first tr makes it 0.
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
            // The previous row is ended only if it had cells, so empty tr tags add no blank rows.
            if (rowHasCells)
                AddBreak();
            rowHasCells = false;
            ++row;
            column = 0;
            const HtmlStringTable attributes = Attributes(pos, end);
            rowColour = HasHtmlAttribute(attributes, QStringLiteral("bgcolor"))
                            ? qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bgcolor"))))
                            : kNoBackground;
            // A row without align keeps the previous row's alignment, because rowAlign is passed
            // as the fallback.
            rowAlign = HtmlAlignValue(HtmlAttribute(attributes, QStringLiteral("align")), rowAlign);
        } else if (tag == kTagTd || tag == kTagTh) {
            // A cell before any tr still goes in row 0.
            if (row < 0)
                row = 0;
            // A cell's content runs to the next cell or row tag, or to the table's end. A closing
            // cell tag is not consumed; the next search, which does not look for closing tags,
            // skips it.
            const qsizetype cellEnd =
                qMin(close, FindTag(end, {kTagTd, kTagTdEnd, kTagTh, kTagThEnd, kTagTr, kTagTrEnd}));
            Cell(table, tag == kTagTh, Attributes(pos, end), m_text.mid(end, cellEnd - end), row, column, rowColour,
                 rowAlign);
            rowHasCells = true;
            next = cellEnd;
        } else if (tag == kTagForm) {
            Form(Attributes(pos, end));
        } else if (tag == kTagFormEnd) {
            // Closing a form sets the current form to -1.
            m_doc.m_currentForm = -1;
        }
        // Once a cell has reached the end, the loop stops at close instead of searching past it.
        pos = next >= close ? close : FindTag(next, {kTagTr, kTagTd, kTagTh, kTagForm, kTagFormEnd});
    }
    if (rowHasCells)
        AddBreak();
}

// Fills one cell box from its own attributes and the table's facts, parses its content one level
// deeper, and moves column past the cell's span.
void HtmlParser::Cell(const TableFacts& table, bool header, const HtmlStringTable& attributes, QStringView content,
                      int row, int& column, qint32 rowColour, int rowAlign)
{
    auto cell = m_doc.NewCellBox();
    const QString width = HtmlAttribute(attributes, QStringLiteral("width"));
    if (width.contains(u'%'))
        cell->cellWidth = table.width > 0 ? table.width * HtmlNumberAttribute(attributes, "width") / 100 : 0;
    else
        cell->cellWidth = qBound(0, HtmlNumberAttribute(attributes, "width"), 100000);
    cell->cellHeight = qBound(0, HtmlNumberAttribute(attributes, "height"), 100000);
    cell->backColour = HasHtmlAttribute(attributes, QStringLiteral("bgcolor"))
                           ? qint32(ParseHtmlColour(HtmlAttribute(attributes, QStringLiteral("bgcolor"))))
                           : rowColour;
    cell->columnSpan = qBound(1, HtmlNumberAttribute(attributes, "colspan", 1), 1000);
    cell->rowSpan = qBound(1, HtmlNumberAttribute(attributes, "rowspan", 1), 1000);
    int contentAlign = HtmlAlignValue(HtmlAttribute(attributes, QStringLiteral("align")), rowAlign);
    const QString valign = HtmlAttribute(attributes, QStringLiteral("valign"));
    // 1 is bottom, 2 is middle or center, and 0 is anything else.
    cell->verticalAlign = valign.compare(QStringLiteral("bottom"), Qt::CaseInsensitive) == 0 ? 1
                          : HtmlAlignValue(valign, 0) == kAlignCentre                        ? 2
                                                                                             : 0;
    const QString background = HtmlAttribute(attributes, QStringLiteral("background"));
    if (!background.isEmpty())
        cell->backImage = m_doc.FindImage(ResolveHtmlUrl(background, m_base), true);
    // nowrap applies only to cells without a width, and it reaches the nested parse as that
    // parse's preformatted flag.
    const bool nowrap = cell->cellWidth == 0
                        && (HasHtmlAttribute(attributes, QStringLiteral("nowrap"))
                            || HasHtmlAttribute(attributes, QStringLiteral("nobreak")));
    // Cells start from this level's base height and colour, not from the current text state.
    // Header cells get 4 more pixels of height and centred content.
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
    // A bordered table adds one pixel of padding for the cell frame.
    cell->padding = table.padding + (table.border > 0 ? 1 : 0);
    cell->spacing = table.spacing;
    cell->tableWidth = table.width;
    cell->tableHeight = table.height;
    cell->floatSide = table.floatSide;
    Nested(content, cell->children, m_face, height, m_colour, contentAlign, nowrap);
    // column advances by the span. Example: a colspan of 3 at column 1 puts the next cell at
    // column 4.
    column += cell->columnSpan;
    Append(std::move(cell));
}
