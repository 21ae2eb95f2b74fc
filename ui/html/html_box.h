#pragma once

#include "app/core/colours.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct HtmlBox;
using HtmlBoxList = std::vector<std::unique_ptr<HtmlBox>>;

enum HtmlBoxKind { kHtmlText = 0, kHtmlImage = 1, kHtmlBreak = 2, kHtmlCell = 3 };
enum HtmlFrameBits {
    kFrameLeft = 1,
    kFrameTop = 2,
    kFrameRight = 4,
    kFrameBottom = 8,
    kFrameStrike = 16,
    kFrameAll = 15
};
enum HtmlAlign { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2, kAlignJustify = 3 };

// Frame colours beside real ones.
inline constexpr qint32 kFrameSunken = -1;
inline constexpr qint32 kFrameRaised = -2;
inline constexpr qint32 kNoBackground = -1;

// One layout box: a text run, an image, a line break (or rule) or a cell with boxes of its own.
struct HtmlBox {
    int kind = kHtmlText;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int frameBits = 0;
    int frameWidth = 0;
    qint32 frameColour = 0;
    QString face;
    int fontHeight = 0;
    bool bold = false;
    bool italic = false;
    qint32 textColour = 0;
    qint32 backColour = kNoBackground;
    int align = kAlignLeft;
    int verticalAlign = 0;
    QString text;
    int image = -1;
    int backImage = -1;
    int row = 0;
    int column = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    int cellWidth = 0;
    int tableWidth = 0;
    int border = 0;
    int cellHeight = 0;
    int tableHeight = 0;
    int padding = 0;
    int spacing = 0;
    int link = -1;
    int cachedWidth = -1;
    int cachedMinimum = -1;
    int cachedNatural = -1;
    int cachedRightEdge = -1;
    bool selected = false;
    bool preformatted = false;
    std::intptr_t childControl = -1;
    int floatSide = -1;
    bool clear = false;
    HtmlBoxList children;

    bool IsBlank() const { return kind == kHtmlText && text == QStringLiteral(" "); }
};

// An image the document knows by path; nothing fills the list yet.
struct HtmlImageEntry {
    int kind = 0;
    QString path;
    int width = 0;
    int height = 0;
    bool background = false;
};
