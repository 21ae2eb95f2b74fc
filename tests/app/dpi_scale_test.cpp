/*
 * Runs the DPI scale helpers through a table of four screen resolutions, then checks the two
 * flags, the reset and the rounding MulDiv beneath them. InitDpiScale sets the state every other
 * call reads, so each row begins with it, and ResetDpiScale must clear flag A and put the X scale
 * back to 1.0.
 */
#include "app/core/dpi_scale.h"

#include <gtest/gtest.h>

TEST(DpiScale, SizesAtCommonResolutions)
{
    const struct {
        int dpi;
        int step16;
        int stepMax16;
        int x10;
        int y7;
        int points12;
        int pixels16;
        bool high;
    } cases[] = {
        {96, 16, 16, 10, 7, 16, 12, false},
        {120, 16, 16, 12, 8, 20, 10, true},
        {144, 24, 24, 15, 10, 24, 8, true},
        {192, 32, 24, 20, 14, 32, 6, true},
    };
    // The points columns follow dpi/72: 12 points at 120 dpi is 20 pixels, and 16 pixels at 120
    // dpi is 9.6 points, expected as 10.
    for (const auto& c : cases) {
        InitDpiScale(c.dpi);
        EXPECT_EQ(GetDpi(), c.dpi);
        // At 120 dpi the step stays 16, although 16*120/96 is 20; at 192 dpi the Max15 form stops
        // at 24, where the plain step gives 32.
        EXPECT_EQ(DpiScaleStep(16), c.step16) << c.dpi;
        EXPECT_EQ(DpiScaleStepMax15(16), c.stepMax16) << c.dpi;
        EXPECT_EQ(DpiScaleX(10), c.x10) << c.dpi;
        EXPECT_EQ(DpiScaleY(7), c.y7) << c.dpi;
        EXPECT_EQ(PointsToPixels(12), c.points12) << c.dpi;
        EXPECT_EQ(PixelsToPoints(16), c.pixels16) << c.dpi;
        EXPECT_EQ(IsHighDpi(), c.high);
        EXPECT_EQ(IsDpiScaleLarge(), c.dpi >= 144);
    }
    InitDpiScale(96);
    SetDpiFlagA(true);
    EXPECT_TRUE(IsDpiScaleLargeOrFlagA());
    // Flag A turns on only the A variant; B stays false at 96 dpi.
    EXPECT_FALSE(IsDpiScaleLargeOrFlagB());
    ResetDpiScale();
    EXPECT_FALSE(GetDpiFlagA());
    EXPECT_EQ(GetDpiScaleX(), 1.0);
}

TEST(DpiScale, MulDivRoundsAndGuards)
{
    EXPECT_EQ(MulDiv(10, 3, 4), 8);  // 7.5 rounds up
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(10, 1, 4), 3);  // 2.5
    // A zero divisor and a result too large for int both give -1; the last line shows that the
    // product is kept wider than int before dividing, since 4e18 divided back down fits.
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    EXPECT_EQ(MulDiv(2000000000, 2000000000, 1), -1);
    EXPECT_EQ(MulDiv(2000000000, 2000000000, 2000000000), 2000000000);
}
