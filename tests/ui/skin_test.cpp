/*
 * Checks the skin value store: CSkinPL with its built-in table, CSkin filled through SetValue, and
 * gradient painting by the global g_skin. A lookup takes a key and a section name, and the section
 * may be dotted into subsections. Lookups fall back from the selected skin to the base skin,
 * ignore case in keys and sections, and read zero when nothing matches. The LookupCase table
 * drives one parameterised test named by its rows. The gradient tests paint into black RGB32
 * images and compare colours with alpha masked off.
 */
#include "ui/skin_pl.h"

#include "ui/colour_ref.h"
#include "ui_test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct LookupCase {
    const char* name;
    const char* skin;  // selected before the lookup; "" keeps the base skin
    const char* key;
    const char* section;
    // Compared as the raw quint32 returned by GetValue, so a negative setting appears in its
    // wrapped form.
    quint32 expected;
};

// Named-skin values stay hidden until that skin is selected, as NamedSkinKeyNotSeenFromBase shows.
// A base key stored without a section is found from any section. NegativeSplit expects −226
// wrapped to quint32.
const LookupCase kLookups[] = {
    {"BaseSectionKey", "", "BackgroundColor1", "aboutdlg", 0xFFFFFF},
    {"BaseSectionStatic", "", "BackgroundColorStatic", "aboutdlg", 0xF7F7F7},
    {"SectionKeyInCapitals", "", "BACKGROUNDCOLOR1", "ABOUTDLG", 0xFFFFFF},
    {"SectionKeyInSmallLetters", "", "backgroundcolor2", "aboutdlg", 0xFFFFFF},
    {"MissingBearingReadsZero", "", "GradientBearing", "aboutdlg", 0},
    {"UnknownKeyReadsZero", "", "NoSuchKey", "nosection", 0},
    {"BaseKeyWithoutSectionFromAnySection", "", "BackgroundColor3", "aboutdlg", kNoColour},
    {"NamedSkinKeyNotSeenFromBase", "", "BackgroundColor1", "maindlg", 0},
    {"SelectedSkinSectionKey", "Gray", "BackgroundColor1", "maindlg", 0xC8D0D4},
    {"SelectedSkinFallsBackToBaseSection", "Gray", "BackgroundColor1", "aboutdlg", 0xFFFFFF},
    {"SelectedSkinFallsBackToBaseKey", "Gray", "ProgressBarColor", "simpledlg", 0x82604D},
    {"SelectedSkinKeyWithoutSection", "White", "BackgroundColor1", "nosection", 0xFFFFFF},
    {"SelectedSkinSectionBeforeItsPlainKey", "White", "BackgroundColor1", "simpledlg", 0xC8D0D4},
    {"SubsectionKey", "Default", "Topline_Size", "maindlg.FileSyncDlg", 3},
    {"NegativeSplit", "Default", "Split", "maindlg.CompareDialog", quint32(-226)},
    {"DefaultSimpleDialogGradient", "Default", "BackgroundColor2", "simpledlg", 0xE2E6E8},
};

// GoogleTest calls this to show a parameter in messages, so failures print just the row's name.
void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << c.name;
}

class SkinLookup : public testing::TestWithParam<LookupCase> { };

TEST_P(SkinLookup, FindsTheFirstOfItsFallbacks)
{
    CSkinPL skin;
    const LookupCase& c = GetParam();
    // An empty skin string skips SelectSkin and looks up the base skin.
    if (*c.skin) {
        ASSERT_TRUE(skin.SelectSkin(QString::fromLatin1(c.skin)));
    }
    EXPECT_EQ(skin.GetValue(QString::fromLatin1(c.key), QString::fromLatin1(c.section)), c.expected);
}

// Each row's name becomes the test name, so the names must stay unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(BuiltInTable, SkinLookup, testing::ValuesIn(kLookups),
                         [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(Skin, ListsNamedSkinsInFirstSeenOrderAndSelectsThemByExactName)
{
    CSkinPL skin;
    // Skins are listed in the order first seen. SelectSkin matches names exactly, so "gray" fails
    // and the current skin stays empty.
    EXPECT_EQ(skin.GetSkinList(), QStringList({QStringLiteral("Default"), QStringLiteral("Gray"),
                                               QStringLiteral("White"), QStringLiteral("Light Gray")}));
    EXPECT_FALSE(skin.SelectSkin(QStringLiteral("gray")));
    EXPECT_EQ(skin.GetCurrentSkin(), QString());
    EXPECT_TRUE(skin.SelectSkin(QStringLiteral("Light Gray")));
    EXPECT_EQ(skin.GetValue(QStringLiteral("BackgroundColor1"), QStringLiteral("maindlg")), 0xE6E6E6u);
}

TEST(Skin, LaterValuesReplaceEarlierOnesWhateverTheirCase)
{
    CSkin skin;
    // An empty skin name stores into the base skin, and the dotted key gives section and key. The
    // second call differs only in case, so it replaces the first value, and no named skin is
    // listed.
    skin.SetValue(QString(), QStringLiteral("aboutdlg.BackgroundColor1"), 1);
    skin.SetValue(QString(), QStringLiteral("ABOUTDLG.backgroundcolor1"), 2);
    EXPECT_EQ(skin.GetValue(QStringLiteral("BackgroundColor1"), QStringLiteral("AboutDlg")), 2u);
    EXPECT_TRUE(skin.GetSkinList().isEmpty());

    skin.SetValue(QStringLiteral("Mine"), QStringLiteral("Split"), 5);
    // Clear drops the stored values but keeps the skin list, so Mine stays listed while selecting
    // it fails.
    skin.Clear();
    EXPECT_EQ(skin.GetValue(QStringLiteral("BackgroundColor1"), QStringLiteral("aboutdlg")), 0u);
    EXPECT_EQ(skin.GetSkinList(), QStringList({QStringLiteral("Mine")}));  // the list outlives a clear
    EXPECT_FALSE(skin.SelectSkin(QStringLiteral("Mine")));
}

TEST(Skin, SettingsTreeBackgroundAvoidsPlainWhite)
{
    testApplication();
    CSkinPL skin;
    // Looked up with an empty section name.
    EXPECT_NE(skin.GetValue(QStringLiteral("SettingsTreeBackground"), QString()), 0xFFFFFFu);
}

QRgb pixel(const QImage& image, int x, int y)
{
    // QImage::pixel returns ARGB, and masking with 0xFFFFFF leaves 0xRRGGBB for comparison.
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST(SkinGradient, SplitsAtHalfTheBottomWhenOnlyTheLowerColourIsGiven)
{
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const QRect area(0, 0, 100, 80);
    const COLORREF red = MakeColour(255, 0, 0);
    const COLORREF blue = MakeColour(0, 0, 255);
    // With zero for the split, the boundary falls at half the 80-pixel height, so row 39 is red
    // and row 40 is blue.
    g_skin.DrawGradient(nullptr, painter, red, red, 0, blue, blue, 0, 0, 0, &area);
    painter.end();
    EXPECT_EQ(pixel(image, 50, 39), 0xFF0000u);
    EXPECT_EQ(pixel(image, 50, 40), 0x0000FFu);
}

TEST(SkinGradient, PaintsOneRunFromStartToEndAndATopBand)
{
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const QRect area(0, 0, 100, 60);
    const COLORREF white = 0xFFFFFF;
    const COLORREF green = MakeColour(0, 255, 0);
    // The run goes white to black across the 100-pixel width. The green top band, given as 3,
    // covers rows 0 to 2.
    g_skin.DrawGradient(nullptr, painter, white, MakeColour(0, 0, 0), 0, kNoColour, kNoColour, 3, green, 0, &area);
    painter.end();
    // Pixel centres sit half a pixel inside the run's ends.
    EXPECT_GE(qGreen(image.pixel(0, 30)), 0xF8);
    EXPECT_LE(qGreen(image.pixel(99, 30)), 0x08);
    // The middle column lies about halfway along the run, so green is near 0x80, within 8.
    EXPECT_NEAR(qGreen(image.pixel(50, 30)), 0x80, 8);
    EXPECT_EQ(pixel(image, 50, 2), 0x00FF00u);
    EXPECT_NE(pixel(image, 50, 3), 0x00FF00u);
}

TEST(SkinGradient, StartColourOneOfFillPaintsNothing)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const QRect area(0, 0, 10, 10);
    // A start colour of 1 makes FillGradient return false and leaves the black fill untouched.
    EXPECT_FALSE(g_skin.FillGradient(nullptr, painter, 1, 0xFFFFFF, 0, &area));
    painter.end();
    EXPECT_EQ(pixel(image, 5, 5), 0u);
}

}  // namespace
