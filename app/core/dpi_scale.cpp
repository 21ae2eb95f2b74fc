/*
 * Keeps one DPI state for the whole process in a function-local static, filled by InitDpiScale and
 * read by every other function here. Scales are the DPI divided by 96, so 144 DPI gives 1.5. The
 * step functions reduce the scale to the coarse factors 1, 1.5 and 2. Points and pixels convert
 * through MulDiv at 72 points per inch.
 */
#include "app/core/dpi_scale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <limits>

namespace {

struct DpiState {
    double scaleX = 1.0;
    double scaleY = 1.0;
    int dotsPerInch = 96;
    bool highDpi = false;
    // Caller-set switches. They are only stored here and read back by the getters and the "Or"
    // functions.
    bool flagA = false;
    bool flagB = false;
};

DpiState& state()
{
    static DpiState dpi;
    return dpi;
}

}  // namespace

void InitDpiScale()
{
    int dotsPerInch = 96;
    // Without a QGuiApplication or a primary screen the value stays 96.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dotsPerInch = qRound(screen->logicalDotsPerInchX());
    }
    InitDpiScale(dotsPerInch);
}

void InitDpiScale(int dotsPerInch)
{
    DpiState& dpi = state();
    // Zero or negative input falls back to 96, which also clears highDpi.
    dpi.dotsPerInch = dotsPerInch > 0 ? dotsPerInch : 96;
    dpi.highDpi = dpi.dotsPerInch != 96;
    dpi.scaleX = dpi.scaleY = dpi.dotsPerInch / 96.0;
}

void ResetDpiScale()
{
    state() = DpiState();
}

int DpiScaleStep(int n)
{
    const double scale = state().scaleX;
    if (scale < 1.5)
        return n;
    // E.g. scale 1.75 with n = 10 gives 15. Integer division means n = 3 gives 4.
    if (scale < 2.0)
        return n + n / 2;
    return 2 * n;
}

int DpiScaleStepMax15(int n)
{
    return state().scaleX < 1.5 ? n : n + n / 2;
}

int DpiScaleX(int n)
{
    // The product is truncated: 13 at scale 1.5 gives 19.
    return static_cast<int>(n * state().scaleX);
}

int DpiScaleY(int n)
{
    return static_cast<int>(n * state().scaleY);
}

int PointsToPixels(int points)
{
    // E.g. 12 points at 96 DPI gives 12 × 96 / 72 = 16 pixels.
    return MulDiv(points, state().dotsPerInch, 72);
}

int PixelsToPoints(int pixels)
{
    return MulDiv(pixels, 72, state().dotsPerInch);
}

int GetDpi()
{
    return state().dotsPerInch;
}

double GetDpiScaleX()
{
    return state().scaleX;
}

bool IsHighDpi()
{
    return state().highDpi;
}

bool IsDpiScaleLarge()
{
    return state().scaleX >= 1.5;
}

void SetDpiFlagA(bool on)
{
    state().flagA = on;
}

void SetDpiFlagB(bool on)
{
    state().flagB = on;
}

bool GetDpiFlagA()
{
    return state().flagA;
}

bool GetDpiFlagB()
{
    return state().flagB;
}

bool IsDpiScaleLargeOrFlagA()
{
    return IsDpiScaleLarge() || state().flagA;
}

bool IsDpiScaleLargeOrFlagB()
{
    return IsDpiScaleLarge() || state().flagB;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    long long quotient = product / c;
    const long long remainder = product % c;
    // Rounds half away from zero. 7 × 1 / 2 is 3 with remainder 1, and 2 ≥ 2 makes it 4; with a =
    // -7 the same step gives -4.
    if (std::llabs(remainder) * 2 >= std::llabs(static_cast<long long>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(quotient);
}
