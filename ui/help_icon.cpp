/*
 * Draws the help button picture once: a blue disc with a bold white "?" at 16, 24 and 32 pixels,
 * all in one QIcon. HelpIcon keeps the result in a function-local static and returns it.
 */
#include "ui/help_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon DrawHelpIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 100, 190));
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        QFont font = painter.font();
        font.setBold(true);
        // The glyph is three quarters of the side: 12 px at 16, 18 px at 24 and 24 px at 32.
        font.setPixelSize(size * 3 / 4);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace

QIcon HelpIcon()
{
    // The static is built on the first call, and every later call reuses it.
    static const QIcon help = DrawHelpIcon();
    return help;
}
