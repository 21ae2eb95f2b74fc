/*
 * Holds an off-screen image of a window's rect at the window's device pixel ratio and copies all
 * or part of it to a painter, in logical coordinates.
 */
#include "ui/background_snapshot.h"

#include <QPainter>
#include <QWidget>

void BackgroundSnapshot::Create(const QWidget* window)
{
    Release();
    if (!window)
        return;
    m_rect = window->rect();
    if (m_rect.isEmpty())
        return;
    const qreal ratio = window->devicePixelRatioF();
    m_image = QImage((QSizeF(m_rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
}

void BackgroundSnapshot::CreateIfMissing(const QWidget* window)
{
    if (IsEmpty())
        Create(window);
}

void BackgroundSnapshot::Release()
{
    m_image = QImage();
    m_rect = QRect();
}

void BackgroundSnapshot::Blit(QPainter& destination) const
{
    if (!IsEmpty())
        destination.drawImage(m_rect.topLeft(), m_image);
}

void BackgroundSnapshot::CopyTo(QPainter& destination, const QRect& part) const
{
    const QRect covered = IsEmpty() ? QRect() : part.intersected(m_rect);
    if (covered.isEmpty())
        return;
    const qreal ratio = m_image.devicePixelRatio();
    // The source is in image pixels: part (10,10,50,50) of a rect at the origin with ratio 2 reads
    // (20,20,100,100) and lands at the destination's origin.
    const QRectF source(QPointF(covered.topLeft() - m_rect.topLeft()) * ratio, QSizeF(covered.size()) * ratio);
    destination.drawImage(QRectF(covered.topLeft() - part.topLeft(), covered.size()), m_image, source);
}
