#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

// A small picture with something to see in it, encoded in the given format ("JPG", "BMP", "GIF", "PNG").
inline QImage TestPicture()
{
    QImage image(96, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 96, 64);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(250, 200, 40));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QPoint(48, 32), 18, 18);
    return image;
}
