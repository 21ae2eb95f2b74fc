#pragma once

#include <QLineEdit>

// A text field of the criteria panels. Qt measures a line edit's least width by the widest glyph of its
// font, several characters wide in a CJK font, which made the panels too wide for a small screen: this
// one may shrink to a few characters, and grows with its panel as before.
class CCriteriaFieldEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    QSize minimumSizeHint() const override;
};
