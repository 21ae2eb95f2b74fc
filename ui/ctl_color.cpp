/*
 * Walks up from a control's parent to the first ancestor that chooses colours, stopping at the
 * enclosing top-level window.
 */
#include "ui/ctl_color.h"

#include <QWidget>

void RequestCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours)
{
    for (QWidget* ancestor = control ? control->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget()) {
        if (auto* source = dynamic_cast<CtlColorSource*>(ancestor)) {
            source->OnCtlColor(control, kind, colours);
            return;
        }
        if (ancestor->isWindow())
            return;
    }
}
