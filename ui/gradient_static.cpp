/*
 * Paints caption bars. CGradientStatic's paintEvent draws everything from the public fields in
 * order: the background, then a single line of text (indented or centred), then the icon at the
 * right end. CPLGradientStatic fixes the colours and builds a font that it owns. It points m_font
 * at that font so the base class paints with it.
 */
#include "ui/gradient_static.h"

#include "app/core/dpi_scale.h"
#include "ui/colour_ref.h"
#include "ui/system_colours.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr COLORREF kSlateBlue = 0x82604D;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kCaptionHeight = 25;

}  // namespace

CGradientStatic::CGradientStatic(QWidget* parent)
    : QLabel(parent), m_colour1(SysColourActiveCaption()), m_colour2(SysColourButtonFace()),
      m_textColour(SysColourCaptionText())
{
    setTextFormat(Qt::PlainText);
}

CGradientStatic::~CGradientStatic() = default;

void CGradientStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    if (!m_noBackground) {
        // Only the value 1 selects split mode; any other value draws the left-to-right gradient.
        // For height 25, half is 12: the gradient fills rows 0–11, the flat colour fills rows
        // 12–24, and the top line is drawn over row 0.
        if (m_splitMode == 1) {
            const int half = client.height() / 2;
            QLinearGradient upper(0, client.top(), 0, client.top() + half);
            upper.setColorAt(0, ToQColor(m_colour1));
            upper.setColorAt(1, ToQColor(m_colour2));
            painter.fillRect(QRect(client.x(), client.y(), client.width(), half), upper);
            painter.fillRect(QRect(client.x(), client.y() + half, client.width(), client.height() - half),
                             ToQColor(m_colour2));
            painter.fillRect(QRect(client.x(), client.y(), client.width(), 1), ToQColor(m_topLineColour));
        } else {
            // client.right() is width minus 1, so the gradient runs from the first column to the
            // last.
            QLinearGradient across(client.left(), 0, client.right(), 0);
            across.setColorAt(0, ToQColor(m_colour1));
            across.setColorAt(1, ToQColor(m_colour2));
            painter.fillRect(client, across);
        }
    }

    painter.setPen(ToQColor(m_textColour));
    if (m_font)
        painter.setFont(*m_font);
    QRect textArea = client;
    int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    // Centred text ignores m_textIndent.
    if (m_centred)
        flags |= Qt::AlignHCenter;
    else
        textArea.setLeft(textArea.left() + m_textIndent);
    painter.drawText(textArea, flags, text());

    if (!m_icon.isNull() && m_iconSize > 0) {
        // An icon taller than the bar keeps its top edge inside the bar.
        const int top = qMax(0, (client.height() - m_iconSize) / 2);
        // client.right() + 1 is the width. For width 200, margin 4 and size 16, the icon covers
        // columns 180–195, leaving 4 free pixels at the right.
        const QRect iconRect(client.right() + 1 - m_iconMargin - m_iconSize, top, m_iconSize, m_iconSize);
        m_icon.paint(&painter, iconRect);
    }
}

CPLGradientStatic::CPLGradientStatic(QWidget* parent) : CGradientStatic(parent)
{
    m_colour1 = kSlateBlue;
    m_colour2 = kSlateBlue;
    m_textColour = kWhite;
    SetFontHeight(DpiScaleY(kCaptionHeight));
}

CPLGradientStatic::~CPLGradientStatic() = default;

void CPLGradientStatic::SetFontHeight(int height)
{
    auto font = std::make_unique<QFont>(QStringLiteral("Segoe UI"));
    font->setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    font->setWeight(QFont::Normal);
    // A cell height counts the line's leading too: shrink the em size until the line fits.
    int pixelSize = qMax(height, 1);
    font->setPixelSize(pixelSize);
    // For height 25 the loop starts at pixel size 25 and steps down by one until the line height
    // is at most 25 or the size reaches 1. A height of 0 or less gives pixel size 1.
    while (pixelSize > 1 && QFontMetrics(*font).height() > height)
        font->setPixelSize(--pixelSize);
    // m_ownFont keeps the font alive as long as m_font points at it, and a later call frees the
    // previous font. update() then repaints the bar with the new font.
    m_ownFont = std::move(font);
    m_font = m_ownFont.get();
    update();
}
