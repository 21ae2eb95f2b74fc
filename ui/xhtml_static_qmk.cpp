/*
 * Chooses the program's HTML control colours: button-face colours when UseSystemColors is true and
 * window colours otherwise. The bottom variant then replaces both with the dialog-bottom colours.
 * RenderOptions copies the public margin and spacing fields each time it is called.
 */
#include "ui/xhtml_static_qmk.h"

#include "ui/dialog_bottom_colours.h"
#include "ui/system_colours.h"

CXHTMLStaticQMK::CXHTMLStaticQMK(QWidget* parent) : HtmlStaticControl(parent)
{
    const bool system = UseSystemColors();
    m_background = system ? SysColourButtonFace() : SysColourWindow();
    m_textColour = system ? SysColourButtonText() : SysColourWindowText();
}

CXHTMLStaticQMK::~CXHTMLStaticQMK() = default;

HtmlRenderOptions CXHTMLStaticQMK::RenderOptions() const
{
    HtmlRenderOptions options;
    options.innerMargin = m_innerMargin;
    options.leftMargin = m_leftMargin;
    options.rightMargin = m_rightMargin;
    options.lineSpacing = m_lineSpacing;
    return options;
}

CXHTMLStaticQMKBottom::CXHTMLStaticQMKBottom(QWidget* parent) : CXHTMLStaticQMK(parent)
{
    SetBkColor(DialogBottomBackground());
    SetTextColor(DialogBottomText());
}

CXHTMLStaticQMKBottom::~CXHTMLStaticQMKBottom() = default;
