/*
 * Lets a criteria text field shrink to four 'x' widths plus its text and contents margins and the
 * style's frame, keeping Qt's own height.
 */
#include "criteria_field_edit.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

constexpr int kLeastCharacters = 4;

}  // namespace

QSize CCriteriaFieldEdit::minimumSizeHint() const
{
    const QSize base = QLineEdit::minimumSizeHint();
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    const int inner = fontMetrics().horizontalAdvance(QLatin1Char('x')) * kLeastCharacters + text.left() + text.right()
                      + contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize outer = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, base.height()), this);
    // Qt's own width wins when it is already smaller, so the field never asks for more than
    // before.
    return {std::min(base.width(), outer.width()), base.height()};
}
