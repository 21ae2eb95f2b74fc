/*
 * Paints skinned backgrounds as linear gradients and holds the process's one skin store, which
 * loads the built-in skins when it is constructed. DrawGradient divides its area into upper and
 * lower parts and a top band, and fills each one through FillGradient.
 */
#include "ui/skin_pl.h"

#include "ui/colour_ref.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace {

QRect targetRect(QWidget* window, QPainter& painter, const QRect* rect)
{
    if (rect)
        return *rect;
    if (window)
        return window->rect();
    // The area is the explicit rectangle if given, else the window's rectangle, else the painter's
    // device. With none of these it is empty.
    return painter.device() ? QRect(0, 0, painter.device()->width(), painter.device()->height()) : QRect();
}

}  // namespace

CSkinPL g_skin;

CSkinPL::CSkinPL()
{
    LoadDefaults();
}

CSkinPL::~CSkinPL() = default;

bool CSkinPL::SelectSkin(const QString& skinName)
{
    return CSkin::SelectSkin(skinName);
}

bool CSkinPL::FillGradient(QWidget* window, QPainter& painter, COLORREF start, COLORREF end, int bearing,
                           const QRect* rect)
{
    if (start == 1)
        return false;
    const QRect area = targetRect(window, painter, rect);
    if (start == end) {
        painter.fillRect(area, ToQColor(start));
        return true;
    }
    // The end colour belongs to the last pixel row or column, as a vertex at the far corner.
    const QPointF from = area.topLeft();
    // For an area 100 wide at x 0, the gradient ends at x 99. Any bearing other than 0 runs
    // vertically.
    const QPointF to =
        bearing == 0 ? QPointF(area.x() + area.width() - 1, area.y()) : QPointF(area.x(), area.y() + area.height() - 1);
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, ToQColor(start));
    gradient.setColorAt(1, ToQColor(end));
    painter.fillRect(area, gradient);
    return true;
}

bool CSkinPL::DrawGradient(QWidget* window, QPainter& painter, COLORREF colour1, COLORREF colour2, int splitLine,
                           COLORREF colour3, COLORREF colour4, int topLineSize, COLORREF topLineColour, int bearing,
                           const QRect* rect)
{
    QRect area = targetRect(window, painter, rect);
    const int savedTop = area.top();
    const int savedBottom = area.y() + area.height();  // exclusive, as the split line is
    // With no split and kNoColour as colour 3, the whole area gets one gradient from colour 1 to
    // colour 2.
    if (splitLine == 0 && colour3 == kNoColour) {
        FillGradient(window, painter, colour1, colour2, bearing, &area);
    } else {
        if (splitLine == 0)
            splitLine = savedBottom / 2;
        const QRect upper(area.x(), savedTop, area.width(), splitLine - savedTop);
        const QRect lower(area.x(), splitLine, area.width(), savedBottom - splitLine);
        if (upper.height() > 0)
            FillGradient(window, painter, colour1, colour2, bearing, &upper);
        if (lower.height() > 0)
            FillGradient(window, painter, colour3, colour4, bearing, &lower);
    }
    if (topLineSize != 0) {
        // topLineSize acts as the band's bottom edge: size 3 on an area at y 0 fills rows 0 to 2
        // flat in the top line colour.
        const QRect band(area.x(), savedTop, area.width(), topLineSize - savedTop);
        if (band.height() > 0)
            FillGradient(window, painter, topLineColour, topLineColour, bearing, &band);
    }
    return true;
}
