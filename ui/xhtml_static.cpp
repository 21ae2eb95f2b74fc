/*
 * Sets up a second HTML text control in the window colours and paints its border as nested
 * one-pixel frames. The border colour starts equal to the background, so no border shows until
 * SetBorderColor changes it.
 */
#include "ui/xhtml_static.h"

#include "ui/colour_ref.h"
#include "ui/colour_text.h"
#include "ui/system_colours.h"

#include <QPainter>

#include <algorithm>

CXHTMLStatic::CXHTMLStatic(QWidget* parent) : HtmlStaticControl(parent)
{
    m_background = SysColourWindow();
    m_textColour = SysColourWindowText();
    m_borderColour = m_background;
}

CXHTMLStatic::~CXHTMLStatic() = default;

void CXHTMLStatic::SetBorderColor(const QString& colourText)
{
    SetBorderColor(ColourFromText(colourText));
}

void CXHTMLStatic::SetBorderColor(COLORREF colour)
{
    m_borderColour = colour;
}

unsigned CXHTMLStatic::SetBorderSize(int width)
{
    m_borderSize = std::min(unsigned(width), kMaxBorderSize);
    return m_borderSize;
}

HtmlRenderOptions CXHTMLStatic::RenderOptions() const
{
    HtmlRenderOptions options;
    options.noWrapTag = false;
    options.ruleLength = true;
    return options;
}

void CXHTMLStatic::PaintFrame(QPainter& painter)
{
    painter.save();
    painter.setPen(QPen(ToQColor(m_borderColour), 1));
    painter.setBrush(Qt::NoBrush);
    // The rectangle shrinks by one because a one-pixel outline covers one pixel more than its
    // width. Each pass moves one pixel inward, so a size of 3 on a 100×40 control draws frames 0,
    // 1 and 2 pixels in, and the loop stops early if the frame collapses.
    QRect frame = rect().adjusted(0, 0, -1, -1);
    for (unsigned i = 0; i < m_borderSize && frame.width() >= 0 && frame.height() >= 0; ++i) {
        painter.drawRect(frame);
        frame.adjust(1, 1, -1, -1);
    }
    painter.restore();
}
