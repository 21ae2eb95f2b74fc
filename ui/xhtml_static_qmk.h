#pragma once

#include "ui/html_static_control.h"

// The program's HTML text control: the dialogs' product lines, bottom bars and notes. Dialogs
// set the margins and the line spacing before the control is first painted.
class CXHTMLStaticQMK : public HtmlStaticControl {
    Q_OBJECT

public:
    explicit CXHTMLStaticQMK(QWidget* parent = nullptr);
    ~CXHTMLStaticQMK() override;

    bool m_innerMargin = true;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_lineSpacing = 0;

protected:
    HtmlRenderOptions RenderOptions() const override;
};

// The same control in the colours of a dialog's bottom line.
class CXHTMLStaticQMKBottom : public CXHTMLStaticQMK {
    Q_OBJECT

public:
    explicit CXHTMLStaticQMKBottom(QWidget* parent = nullptr);
    ~CXHTMLStaticQMKBottom() override;
};
