#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class DeferredWindowPos;

// A group of controls that moves (and stretches) as one when the dialog is resized, anchored to
// the client area's edges or centre. Positions are recomputed from the rectangles recorded at
// registration, so resizing back and forth never drifts.
class CSizer {
public:
    // Anchor flags: one horizontal and one vertical choice, or'ed.
    enum Anchor : int {
        kCentreX = 0x01,
        kRight = 0x02,
        kLeft = 0x04,
        kStretchX = 0x06,
        kRightToCentre = 0x40,
        kLeftToCentre = 0x80,
        kCentreY = 0x08,
        kTop = 0x10,
        kBottom = 0x20,
        kStretchY = 0x30,
    };
    // Keep-size flags per control.
    enum KeepSize : int { kKeepHeight = 1, kKeepWidth = 2 };

    // The first control fixes the parent and records its client rectangle.
    void AddControl(QWidget* control, int keepSize = 0, bool clip = false);
    // Closes the group: its rectangle becomes the union of the controls'.
    void SetAnchor(int anchor);
    void Reset();
    void Relayout(DeferredWindowPos& batch) const;
    void CollectClipControls(QList<QWidget*>& controls) const;

private:
    struct Control {
        QPointer<QWidget> window;
        QRect rect;  // relative to the group's top-left once anchored
        int keepSize = 0;
        bool clip = false;
    };

    QPointer<QWidget> m_parent;
    QRect m_parentRect;
    QRect m_groupRect;
    QList<Control> m_controls;
    int m_anchor = 0;
};

using CSizerArray = QList<CSizer>;
