#pragma once

#include "ui/html_static_control.h"

// A second HTML text control: every line wraps, rules can have a length, and a border of
// nested one-pixel frames can surround the text. Colours always start as the desktop's window
// colours.
class CXHTMLStatic : public HtmlStaticControl {
    Q_OBJECT

public:
    static constexpr unsigned kMaxBorderSize = 50;

    explicit CXHTMLStatic(QWidget* parent = nullptr);
    ~CXHTMLStatic() override;

    virtual void SetBorderColor(const QString& colourText);
    virtual void SetBorderColor(COLORREF colour);
    // A negative width taken as unsigned is huge, so it ends at the maximum too.
    virtual unsigned SetBorderSize(int width);

    COLORREF BorderColor() const { return m_borderColour; }
    unsigned BorderSize() const { return m_borderSize; }

protected:
    HtmlRenderOptions RenderOptions() const override;
    void PaintFrame(QPainter& painter) override;

private:
    COLORREF m_borderColour;
    unsigned m_borderSize = 0;
};
