#pragma once

#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

// An off-screen copy of a window's client area: the background is painted into it once and
// copied to the screen in one go, and controls on a skinned dialog copy their part of it.
class BackgroundSnapshot {
public:
    // A fresh, unpainted copy of the window's client size.
    void Create(const QWidget* window);
    void CreateIfMissing(const QWidget* window);
    void Release();
    bool IsEmpty() const { return m_image.isNull() || m_rect.isEmpty(); }

    // Paints into the copy in the window's client coordinates.
    QImage& Image() { return m_image; }

    // Copies the covered rectangle to the same place of the destination.
    void Blit(QPainter& destination) const;
    // Copies the given part (client coordinates) to the destination's origin.
    void CopyTo(QPainter& destination, const QRect& part) const;

private:
    QImage m_image;
    QRect m_rect;
};
