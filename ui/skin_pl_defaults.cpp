/*
 * Fills the skin store with the built-in skins from one table of rows, each holding a skin name, a
 * key and a value. LoadDefaults feeds the rows through SetValue in table order. Along the way it
 * swaps two placeholder values for colours read from the desktop, so rows for a later key
 * overwrite earlier ones. Rows with an empty skin name form the base skin. The others register the
 * skins Default, Gray, White and Light Gray, in the order their first row appears.
 */
#include "ui/skin_pl.h"

#include "ui/colour_ref.h"
#include "ui/system_colours.h"

namespace {

// One entry of the table. The skin name and key are joined and lower-cased only when the row is
// stored.
struct SkinRow {
    // An empty name puts the row in the base skin, which GetValue falls back to from any current
    // skin.
    const char* skin;
    const char* key;
    // The raw value, which may be one of the two placeholders that resolve replaces.
    quint32 value;
};

// kNoColour as a table value. When read back as colour 3 and passed to DrawGradient, it selects
// the single gradient.
constexpr quint32 kNone = kNoColour;
// Stands in for the settings tree's background when the desktop's window colour is exactly
// 0xFFFFFF.
constexpr quint32 kTreeBackgroundOnWhite = 0xFAF3EE;
// Placeholders for the rows whose values come from the desktop when the store is built.
constexpr quint32 kSystemWindow = 0xFFFFFFFE;
// resolve compares a value exactly with these two placeholders. Any other value, such as
// quint32(-226), passes through unchanged.
constexpr quint32 kSystemWindowText = 0xFFFFFFFD;

// Four button states and shapes per family; the families differ in hue only.
#define QMK_BUTTON_ROWS(skin, family, light, dark, border, pressed)                                                    \
    {skin, family "NonActiveBackgroundColor1", light}, {skin, family "NonActiveBackgroundColor2", dark},               \
        {skin, family "NonActiveBorderColor", border}, {skin, family "NonActiveShape", 1},                             \
        {skin, family "ActiveBackgroundColor1", 0xFFFFFF}, {skin, family "ActiveBackgroundColor2", light},             \
        {skin, family "ActiveBorderColor", border}, {skin, family "ActiveShape", 1},                                   \
        {skin, family "PressedBackgroundColor1", dark}, {skin, family "PressedBackgroundColor2", pressed},             \
        {skin, family "PressedBorderColor", border},                                                                   \
    {                                                                                                                  \
        skin, family "PressedShape", 1                                                                                 \
    }

// Six rows under the "defaultseparator" section. Only the shadow varies between skins, and all
// three boxed background and frame rows share one value.
#define QMK_SEPARATOR_ROWS(skin, shadow)                                                                               \
    {skin, "defaultseparator.ShadowColor", shadow}, {skin, "defaultseparator.HighlightColor", 0xFFFFFF},               \
        {skin, "defaultseparator.BoxedTextColor", 0xFFFFFF},                                                           \
        {skin, "defaultseparator.BoxedBackgroundColor1", 0x414141},                                                    \
        {skin, "defaultseparator.BoxedBackgroundColor2", 0x414141},                                                    \
    {                                                                                                                  \
        skin, "defaultseparator.BoxedRectColor", 0x414141                                                              \
    }

// Five rows in the "menu" section. The text and the selection border are the same in every skin
// that uses the macro.
#define QMK_MENU_ROWS(skin, backside, background, select)                                                              \
    {skin, "menu.backside", backside}, {skin, "menu.background", background}, {skin, "menu.text", 0x000000},           \
        {skin, "menu.selectbackground", select},                                                                       \
    {                                                                                                                  \
        skin, "menu.borderselectbackground", 0x82604D                                                                  \
    }

// Four rows under the given section. The macro adds the dot after the section, whereas
// QMK_BUTTON_ROWS expects its family to carry its own dot. For example, ("Gray", "propdlg") writes
// "gray.propdlg.backgroundcolor1", which GetValue finds with current skin "Gray", section
// "propdlg" and key "BackgroundColor1".
#define QMK_DIALOG_ROWS(skin, section, colour1, colour2, staticColour, bearing)                                        \
    {skin, section ".BackgroundColor1", colour1}, {skin, section ".BackgroundColor2", colour2},                        \
        {skin, section ".BackgroundColorStatic", staticColour},                                                        \
    {                                                                                                                  \
        skin, section ".GradientBearing", bearing                                                                      \
    }

// QMK_BUTTON_ROWS expands to twelve rows: a non-active, active and pressed state, each with two
// background colours, a border and a shape of 1. With White current, GetValue("BackgroundColor1",
// "aboutdlg") first misses "white.aboutdlg.backgroundcolor1", then finds the base
// ".aboutdlg.backgroundcolor1". Section "propdlg" has no such base row, so it reaches White's
// section-less "white.backgroundcolor1". Default's propdlgbutton rows are written out in full
// because their pressed state has PressedRectangleColor where the macro writes PressedBorderColor.
// Repeated keys, such as Default's maindlgbutton NonFlat colours, are simply overwritten by the
// later row.
const SkinRow kBuiltInSkins[] = {
    // The base skin, with the two flat-button rows of "Default" that its main dialog repeats.
    {"", "GradientStaticColor1", 0x82604D},
    {"", "GradientStaticColor2", 0xC5B49A},
    {"", "GradientStaticTextColor", 0},
    {"", "GradientStaticDrawType", 0},
    {"", "SettingsTreeBackground", kSystemWindow},
    {"", "SettingsTreeTextColor", kSystemWindowText},
    {"", "BackgroundColor3", kNone},
    {"", "BackgroundColor4", kNone},
    {"", "Split", 0},
    {"", "ProgressBarColor", 0x82604D},
    {"", "ProgressBarBkgColor", 0xFFFFFF},
    {"", "ProgressBarTextColor", 0xFFFFFF},
    {"", "ProgressBarTextBkgColor", 0x000000},
    {"", "GraphBkgColor", 0xFFFFFF},
    {"", "GraphGridColor", 0xE2E6E8},
    {"", "GraphPlotColor", 0x82604D},
    {"", "FileOpGradientStaticColor1", 0x82604D},
    {"", "FileOpGradientStaticColor2", 0xE2E6E8},
    {"", "FileOpGradientStaticTextColor", 0xFFFFFF},
    {"", "FileOpGradientStaticBox", 0},
    {"", "FileOpGradientStaticTransparent", 0},
    {"", "FileOpGradientStaticDrawType", 0},
    {"Default", "maindlgbutton.NonFlatBackgroundColor1", 0xFAF3EE},
    {"Default", "maindlgbutton.NonFlatBackgroundColor2", 0xE4DCD0},
    {"", "propertysettings_header_textcolor", 0xFFFFFF},
    {"", "propertysettings_header_bkgcolorStart1", 0x82604D},
    {"", "propertysettings_header_bkgcolorEnd1", 0xC5B49A},
    {"", "propertysettings_header_bkgcolorSplit", 0},
    {"", "propertysettings_header_bkgcolorStart2", 0xC5B49A},
    {"", "propertysettings_header_bkgcolorEnd2", 0xC5B49A},
    {"", "propertysettings_header_topline_color", 0xFAF3EE},
    {"", "propertysettings_header_topline_size", 0},
    {"", "aboutdlg.BackgroundColor1", 0xFFFFFF},
    {"", "aboutdlg.BackgroundColor2", 0xFFFFFF},
    {"", "aboutdlg.BackgroundColorStatic", 0xF7F7F7},
    QMK_DIALOG_ROWS("", "fileopdlg", 0xE2E6E8, 0xE2E6E8, 0xE2E6E8, 0),
    QMK_BUTTON_ROWS("", "aboutdlgbutton.", 0xF7F7F7, 0xE2E6E8, 0xC8D0D4, 0xD5DBDE),
    {"", "aboutdlgbutton.ButtonGradientBearing", 1},

    {"Default", "HTMLPropertyPageCustomColors", 1},
    {"Default", "HTMLPropertyPageBackgroundColor", 0xFAF3EE},
    {"Default", "HTMLPropertyPageTextColor", 0x000000},
    QMK_DIALOG_ROWS("Default", "maindlg", 0xC5B49A, 0xC5B49A, 0xC5B49A, 1),
    {"Default", "maindlg.FileSyncDlg.AdvancedColorSettings", 1},
    {"Default", "maindlg.FileSyncDlg.Split", 0},
    {"Default", "maindlg.FileSyncDlg.BackgroundColor2", 0xC5B49A},
    {"Default", "maindlg.FileSyncDlg.BackgroundColor3", 0xC5B49A},
    {"Default", "maindlg.FileSyncDlg.BackgroundColor4", 0xC5B49A},
    {"Default", "maindlg.FileSyncDlg.Topline_Color", 0xFAF3EE},
    {"Default", "maindlg.FileSyncDlg.Topline_Size", 3},
    {"Default", "maindlg.CompareDialog.AdvancedColorSettings", 1},
    {"Default", "maindlg.CompareDialog.Split", quint32(-226)},
    {"Default", "maindlg.CompareDialog.BackgroundColor2", 0xE4DCD0},
    {"Default", "maindlg.CompareDialog.BackgroundColor3", 0xC5B49A},
    {"Default", "maindlg.CompareDialog.BackgroundColor4", 0xC5B49A},
    QMK_DIALOG_ROWS("Default", "simpledlg", 0xD5DBDE, 0xE2E6E8, 0xD5DBDE, 0),
    QMK_DIALOG_ROWS("Default", "output", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0),
    QMK_DIALOG_ROWS("Default", "propdlg", 0xC8D0D4, 0xE2E6E8, 0xC8D0D4, 0),
    {"Default", "propdlg.GradientStaticColor1", 0x82604D},
    {"Default", "propdlg.GradientStaticColor2", 0xC5B49A},
    {"Default", "propdlg.GradientStaticTextColor", 0xFFFFFF},
    {"Default", "propdlg.GradientStaticDrawType", 1},
    {"Default", "propdlg.GradientStaticBox", 0},
    {"Default", "propdlg.GradientStaticTransparent", 0},
    QMK_BUTTON_ROWS("Default", "defaultbutton.", 0xFAF3EE, 0xE4DCD0, 0xC5B49A, 0xC5B49A),
    {"Default", "defaultbutton.NonFlatBackgroundColor1", 0xFAF3EE},
    {"Default", "defaultbutton.NonFlatBackgroundColor2", 0xE4DCD0},
    QMK_BUTTON_ROWS("Default", "maindlgbutton.", 0xFAF3EE, 0xE4DCD0, 0x82604D, 0xC5B49A),
    {"Default", "maindlgbutton.NonFlatBackgroundColor1", 0xFAF3EE},
    {"Default", "maindlgbutton.NonFlatBackgroundColor2", 0xE4DCD0},
    {"Default", "propdlgbutton.NonActiveBackgroundColor1", 0xFAF3EE},
    {"Default", "propdlgbutton.NonActiveBackgroundColor2", 0xE4DCD0},
    {"Default", "propdlgbutton.NonActiveBorderColor", 0xC5B49A},
    {"Default", "propdlgbutton.NonActiveShape", 1},
    {"Default", "propdlgbutton.ActiveBackgroundColor1", 0xFFFFFF},
    {"Default", "propdlgbutton.ActiveBackgroundColor2", 0xFAF3EE},
    {"Default", "propdlgbutton.ActiveBorderColor", 0xC5B49A},
    {"Default", "propdlgbutton.ActiveShape", 1},
    {"Default", "propdlgbutton.PressedBackgroundColor1", 0xE4DCD0},
    {"Default", "propdlgbutton.PressedBackgroundColor2", 0xC5B49A},
    {"Default", "propdlgbutton.PressedRectangleColor", 0x82604D},
    {"Default", "propdlgbutton.PressedShape", 1},
    QMK_SEPARATOR_ROWS("Default", 0x999999),
    QMK_MENU_ROWS("Default", 0xE4DCD0, 0xFAF3EE, 0xC5B49A),

    QMK_DIALOG_ROWS("Gray", "maindlg", 0xC8D0D4, 0xC8D0D4, 0xC8D0D4, 0),
    QMK_DIALOG_ROWS("Gray", "simpledlg", 0xC8D0D4, 0xC8D0D4, 0xC8D0D4, 0),
    QMK_DIALOG_ROWS("Gray", "output", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0),
    QMK_DIALOG_ROWS("Gray", "propdlg", 0xC8D0D4, 0xC8D0D4, 0xC8D0D4, 0),
    {"Gray", "propdlg.GradientStaticColor1", 0x808080},
    {"Gray", "propdlg.GradientStaticColor2", 0xC8D0D4},
    {"Gray", "propdlg.GradientStaticTextColor", 0xFFFFFF},
    QMK_BUTTON_ROWS("Gray", "defaultbutton.", 0xE2E6E8, 0xC8D0D4, 0x808080, 0xA0A8AC),
    {"Gray", "defaultbutton.NonFlatBackgroundColor1", 0xE2E6E8},
    {"Gray", "defaultbutton.NonFlatBackgroundColor2", 0xC8D0D4},
    QMK_BUTTON_ROWS("Gray", "maindlgbutton.", 0xE2E6E8, 0xC8D0D4, 0x808080, 0xA0A8AC),
    {"Gray", "maindlgbutton.NonFlatBackgroundColor1", 0xE2E6E8},
    {"Gray", "maindlgbutton.NonFlatBackgroundColor2", 0xC8D0D4},
    QMK_BUTTON_ROWS("Gray", "propdlgbutton.", 0xE2E6E8, 0xC8D0D4, 0x808080, 0xA0A8AC),
    QMK_SEPARATOR_ROWS("Gray", 0x808080),
    QMK_MENU_ROWS("Gray", 0xC8D0D4, 0xE2E6E8, 0xA0A8AC),

    {"White", "SettingsTreeBackground", 0xFFFFFF},
    {"White", "BackgroundColor1", 0xFFFFFF},
    {"White", "BackgroundColor2", 0xFFFFFF},
    {"White", "BackgroundColorStatic", 0xFFFFFF},
    {"White", "GradientBearing", 0},
    QMK_BUTTON_ROWS("White", "", 0xFFFFFF, 0xF0F0F0, 0xC8D0D4, 0xE2E6E8),
    {"White", "NonFlatBackgroundColor1", 0xFFFFFF},
    {"White", "NonFlatBackgroundColor2", 0xF0F0F0},
    QMK_DIALOG_ROWS("White", "simpledlg", 0xC8D0D4, 0xC8D0D4, 0xC8D0D4, 0),
    QMK_DIALOG_ROWS("White", "output", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0),
    {"White", "propdlg.GradientStaticColor1", 0xC8D0D4},
    {"White", "propdlg.GradientStaticColor2", 0xFFFFFF},
    {"White", "propdlg.GradientStaticTextColor", 0x000000},
    QMK_SEPARATOR_ROWS("White", 0xC8D0D4),
    QMK_MENU_ROWS("White", 0xF0F0F0, 0xFFFFFF, 0xE2E6E8),

    {"Light Gray", "HTMLPropertyPageCustomColors", 1},
    {"Light Gray", "HTMLPropertyPageBackgroundColor", 0xF0F0F0},
    {"Light Gray", "HTMLPropertyPageTextColor", 0x000000},
    QMK_DIALOG_ROWS("Light Gray", "maindlg", 0xE6E6E6, 0xE6E6E6, 0xE6E6E6, 0),
    QMK_DIALOG_ROWS("Light Gray", "simpledlg", 0xE6E6E6, 0xE6E6E6, 0xE6E6E6, 0),
    QMK_DIALOG_ROWS("Light Gray", "output", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0),
    QMK_DIALOG_ROWS("Light Gray", "propdlg", 0xE6E6E6, 0xE6E6E6, 0xE6E6E6, 0),
    {"Light Gray", "propdlg.GradientStaticColor1", 0xA0A0A0},
    {"Light Gray", "propdlg.GradientStaticColor2", 0xE6E6E6},
    {"Light Gray", "propdlg.GradientStaticTextColor", 0xFFFFFF},
    {"Light Gray", "propdlg.GradientStaticDrawType", 1},
    {"Light Gray", "propdlg.GradientStaticBox", 0},
    {"Light Gray", "propdlg.GradientStaticTransparent", 0},
    QMK_BUTTON_ROWS("Light Gray", "defaultbutton.", 0xF5F5F5, 0xE6E6E6, 0xA0A0A0, 0xD0D0D0),
    {"Light Gray", "defaultbutton.NonFlatBackgroundColor1", 0xF5F5F5},
    {"Light Gray", "defaultbutton.NonFlatBackgroundColor2", 0xE6E6E6},
    QMK_BUTTON_ROWS("Light Gray", "maindlgbutton.", 0xF5F5F5, 0xE6E6E6, 0xA0A0A0, 0xD0D0D0),
    {"Light Gray", "maindlgbutton.NonFlatBackgroundColor1", 0xF5F5F5},
    {"Light Gray", "maindlgbutton.NonFlatBackgroundColor2", 0xE6E6E6},
    QMK_BUTTON_ROWS("Light Gray", "propdlgbutton.", 0xF5F5F5, 0xE6E6E6, 0xA0A0A0, 0xD0D0D0),
    QMK_SEPARATOR_ROWS("Light Gray", 0xA0A0A0),
    QMK_MENU_ROWS("Light Gray", 0xE6E6E6, 0xF5F5F5, 0xD0D0D0),
};

#undef QMK_BUTTON_ROWS
#undef QMK_SEPARATOR_ROWS
#undef QMK_MENU_ROWS
#undef QMK_DIALOG_ROWS

// Turns a table value into the stored one by reading the desktop's colours at load time. Later
// changes to those colours reach the store only when LoadDefaults runs again.
quint32 resolve(quint32 value)
{
    if (value == kSystemWindow) {
        const COLORREF window = SysColourWindow();
        // A desktop window colour of exactly 0xFFFFFF is replaced by kTreeBackgroundOnWhite. Any
        // other colour is used as it is.
        return window == 0xFFFFFF ? kTreeBackgroundOnWhite : window;
    }
    if (value == kSystemWindowText)
        return SysColourWindowText();
    // Any value that is not a placeholder is stored unchanged.
    return value;
}

}  // namespace

// Nothing is cleared first. Running this again rewrites every built-in key with freshly resolved
// values and leaves keys set elsewhere in place.
int CSkinPL::LoadDefaults()
{
    CSkin::LoadDefaults();
    // Names and keys are read as Latin-1. SetValue lower-cases each key and registers each named
    // skin the first time it appears.
    for (const SkinRow& row : kBuiltInSkins)
        SetValue(QString::fromLatin1(row.skin), QString::fromLatin1(row.key), resolve(row.value));
    return 1;
}
