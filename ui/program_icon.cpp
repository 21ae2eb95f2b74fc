/*
 * Paints the program icon into a transparent square image of the given side, scaling every
 * coordinate by that side. It draws a rounded tile, then a closed white quill outline made of two
 * curves, then a white stroke below the quill.
 */
#include "ui/program_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QImage ProgramIconImage(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const double size = side;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(70, 90, 140));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QPainterPath quill;
    quill.moveTo(size * 0.25, size * 0.80);
    quill.cubicTo(size * 0.35, size * 0.45, size * 0.55, size * 0.25, size * 0.80, size * 0.18);
    quill.cubicTo(size * 0.70, size * 0.40, size * 0.50, size * 0.60, size * 0.25, size * 0.80);
    painter.setBrush(Qt::white);
    painter.drawPath(quill);
    // The stroke is side/16 wide but never thinner than one pixel: 2 at side 32, and 1 at side 16
    // and below.
    painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    painter.drawLine(QPointF(size * 0.22, size * 0.84), QPointF(size * 0.42, size * 0.62));
    painter.end();
    return picture;
}
