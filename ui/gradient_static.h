#pragma once

#include "app/core/colours.h"

#include <QFont>
#include <QIcon>
#include <QLabel>

#include <memory>

// A caption bar: a colour gradient (left to right, or in split mode top half to the middle and a
// flat lower half under a one-pixel top line) with a one-line text and an optional icon at its
// right end. Users set the public settings after construction.
class CGradientStatic : public QLabel {
    Q_OBJECT

public:
    explicit CGradientStatic(QWidget* parent = nullptr);
    ~CGradientStatic() override;

    int m_textIndent = 10;
    const QFont* m_font = nullptr;  // none: the widget's own font
    QIcon m_icon;
    int m_iconSize = 0;
    int m_iconMargin = 0;
    COLORREF m_colour1;
    COLORREF m_colour2;
    COLORREF m_textColour;
    int m_splitMode = 0;
    bool m_noBackground = false;
    COLORREF m_topLineColour = 0;
    bool m_centred = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's caption look: a flat slate-blue bar with white text.
class CPLGradientStatic : public CGradientStatic {
    Q_OBJECT

public:
    explicit CPLGradientStatic(QWidget* parent = nullptr);
    ~CPLGradientStatic() override;

    // Replaces the caption font by one of the given cell height in pixels.
    void SetFontHeight(int height);

private:
    std::unique_ptr<QFont> m_ownFont;
};
