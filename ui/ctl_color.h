#pragma once

#include <QBrush>
#include <QColor>

class QWidget;

// What a dialog tells a control about painting its background, asked before the control paints.
enum class CtlColorKind { Static, Dialog, Other };

struct CtlColor {
    QColor textBackground;
    QColor textColour;
    bool transparent = false;
    QBrush brush;  // Qt::NoBrush: the dialog gives none
};

// Implemented by dialogs that choose their controls' colours.
class CtlColorSource {
public:
    // Adjusts the colours the control would use on its own.
    virtual void OnCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours) = 0;

protected:
    ~CtlColorSource() = default;
};

// Asks the nearest ancestor that chooses colours; the colours stay as given without one.
void RequestCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours);
