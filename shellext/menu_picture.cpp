/*
 * Draws the 16 × 16 menu picture from a character grid into RGB565 pixels and writes any such
 * bitmap as an XPM text. Each colour gets a letter key, and the first colour met is transparent.
 */
#include "shellext/menu_picture.h"

#include <QList>

#include <array>
#include <cstdio>
#include <map>

namespace {

constexpr int kSide = 16;

// '.' menu grey, '#' navy, 'o' a lighter blue for the stroke's edge.
constexpr std::array<const char*, kSide> kPicture = {
    "................", ".....######.....", "...##oooooo##...", "..#oo......oo#..",
    "..#o........o#..", ".#o..........o#.", ".#o..........o#.", ".#o..........o#.",
    ".#o..........o#.", ".#o......#...o#.", "..#o......#.o#..", "..#oo......##...",
    "...##oooooo###..", ".....######...#.", "...............#", "................",
};

constexpr std::uint16_t rgb565(int red, int green, int blue)
{
    // Drops the low bits of each channel; for example, (0, 0, 128) keeps 128 >> 3 = 16 and gives
    // 0x0010.
    return static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

std::uint16_t colourOf(char c)
{
    switch (c) {
    case '#':
        return rgb565(0, 0, 128);
    case 'o':
        return rgb565(96, 128, 208);
    default:
        return rgb565(192, 192, 192);
    }
}

QByteArray hexColour(std::uint16_t pixel)
{
    // Widens the 5- and 6-bit channels back to 0–255; blue 16 gives 16 * 255 / 31 = 131, so navy
    // prints as "#000083".
    const int red = (pixel >> 11) & 0x1F;
    const int green = (pixel >> 5) & 0x3F;
    const int blue = pixel & 0x1F;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", red * 255 / 31, green * 255 / 63, blue * 255 / 31);
    return text;
}

}  // namespace

HBITMAP LoadMenuPicture()
{
    auto* bitmap = new MenuBitmap {kSide, kSide, {}};
    bitmap->pixels.reserve(kSide * kSide);
    // Rows go top to bottom, so pixel (x, y) sits at index y * kSide + x, which MenuPictureXpm
    // reads back.
    for (const char* row : kPicture)
        for (int x = 0; x < kSide; ++x)
            bitmap->pixels.push_back(colourOf(row[x]));
    return bitmap;
}

void DeleteObject(HBITMAP bitmap)
{
    delete bitmap;
}

QByteArray MenuPictureXpm(const MenuBitmap& bitmap)
{
    // One printable key per colour, in the order the colours first appear.
    std::map<std::uint16_t, char> keys;
    QList<std::uint16_t> order;
    for (std::uint16_t pixel : bitmap.pixels) {
        // A key is taken only the first time a colour is met. In this picture grey gets 'a', navy
        // 'b' and the lighter blue 'c', so the header reads "16 16 3 1".
        if (keys.try_emplace(pixel, static_cast<char>('a' + keys.size())).second)
            order << pixel;
    }
    QByteArray xpm = "/* XPM */\nstatic char *menu_picture[] = {\n";
    xpm += '"' + QByteArray::number(bitmap.width) + ' ' + QByteArray::number(bitmap.height) + ' '
           + QByteArray::number(order.size()) + " 1\",\n";
    for (std::uint16_t colour : order) {
        // The first colour met is the top-left pixel's, and it is written as None.
        const QByteArray value = colour == order.first() ? QByteArray("None") : hexColour(colour);
        xpm += '"' + QByteArray(1, keys[colour]) + " c " + value + "\",\n";
    }
    for (int y = 0; y < bitmap.height; ++y) {
        xpm += '"';
        for (int x = 0; x < bitmap.width; ++x)
            xpm += keys[bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)]];
        // The last row has no trailing comma before the closing brace.
        xpm += y + 1 < bitmap.height ? "\",\n" : "\"\n";
    }
    return xpm + "};\n";
}
