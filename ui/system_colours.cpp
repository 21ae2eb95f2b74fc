/*
 * The system-colours switch is an optional that starts empty. Until SetUseSystemColors or
 * InitUseSystemColors stores a value, UseSystemColors works it out again from the desktop on every
 * call. The theme tests read environment variables and the application palette. Each SysColour
 * function turns one active palette role into a COLORREF, using a palette built from light grey
 * when no QGuiApplication exists.
 */
#include "ui/system_colours.h"

#include "ui/colour_ref.h"
#include "ui/skin_pl.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace {

// Empty means nobody has set the switch yet.
std::optional<bool>& useSystemColours()
{
    static std::optional<bool> on;
    return on;
}

QPalette desktopPalette()
{
    return qGuiApp ? QGuiApplication::palette() : QPalette(Qt::lightGray);
}

bool isPureBlackOrWhite(const QColor& colour)
{
    // Alpha is masked off, so only the colour channels are compared.
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    return rgb == 0 || rgb == 0xFFFFFF;
}

bool maximalContrast(const QColor& background, const QColor& text)
{
    // Needs black on white or white on black; black on black fails.
    return isPureBlackOrWhite(background) && isPureBlackOrWhite(text) && background.rgb() != text.rgb();
}

COLORREF role(QPalette::ColorRole colourRole)
{
    return ToColorRef(desktopPalette().color(QPalette::Active, colourRole));
}

}  // namespace

bool UseSystemColors()
{
    if (!useSystemColours())
        return qGuiApp && (IsHighContrastTheme() || IsDarkPalette());
    return *useSystemColours();
}

void SetUseSystemColors(bool on)
{
    useSystemColours() = on;
}

bool IsHighContrastTheme()
{
    // The variables are searched for "contrast" in any case, and this works even before an
    // application exists.
    for (const char* variable : {"GTK_THEME", "QT_STYLE_OVERRIDE"}) {
        if (QString::fromLocal8Bit(qgetenv(variable)).contains(QLatin1String("contrast"), Qt::CaseInsensitive))
            return true;
    }
    if (!qGuiApp)
        return false;
    const QPalette palette = desktopPalette();
    return maximalContrast(palette.color(QPalette::Window), palette.color(QPalette::WindowText))
           && maximalContrast(palette.color(QPalette::Button), palette.color(QPalette::ButtonText))
           && maximalContrast(palette.color(QPalette::Base), palette.color(QPalette::Text));
}

bool IsDarkPalette()
{
    if (!qGuiApp)
        return false;
    const QPalette palette = desktopPalette();
    // Compares HSL lightness (0 to 255): a window at 40 with text at 230 counts as dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void InitUseSystemColors()
{
    const bool on = IsHighContrastTheme() || IsDarkPalette();
    // False is stored too, so from here on UseSystemColors stops following the desktop.
    SetUseSystemColors(on);
    if (!on)
        return;
    const COLORREF face = SysColourButtonFace();
    for (const char* key : {"aboutdlg.BackgroundColor1", "aboutdlg.BackgroundColor2", "aboutdlg.BackgroundColorStatic"})
        g_skin.SetValue(QString(), QString::fromLatin1(key), face);
}

COLORREF SysColourButtonFace()
{
    return role(QPalette::Button);
}
COLORREF SysColourWindow()
{
    return role(QPalette::Base);
}
COLORREF SysColourButtonText()
{
    return role(QPalette::ButtonText);
}
COLORREF SysColourWindowText()
{
    return role(QPalette::Text);
}
COLORREF SysColourActiveCaption()
{
    return role(QPalette::Highlight);
}
COLORREF SysColourCaptionText()
{
    return role(QPalette::HighlightedText);
}
