#pragma once

#include "ui/skin.h"

#include <QRect>

class QPainter;
class QWidget;

// The program's colour-scheme store: the built-in skins, and the gradients that skinned dialogs
// paint their background with. Gradients are always available here, so there is no banded or
// flat stand-in for a missing gradient painter.
class CSkinPL : public CSkin {
public:
    CSkinPL();
    ~CSkinPL() override;

    int LoadDefaults() override;
    bool SelectSkin(const QString& skinName) override;

    // Upper part from colour 1 to colour 2 down to the split line (half the bottom when the line
    // is 0 and colour 3 is set), lower part from colour 3 to colour 4, then a top band of the
    // given size in the top line colour. Bearing 0 runs left to right, 1 top to bottom. The
    // rectangle defaults to the window's client area.
    bool DrawGradient(QWidget* window, QPainter& painter, COLORREF colour1, COLORREF colour2, int splitLine,
                      COLORREF colour3, COLORREF colour4, int topLineSize, COLORREF topLineColour, int bearing,
                      const QRect* rect = nullptr);
    // A start colour of exactly 1 paints nothing and gives false.
    bool FillGradient(QWidget* window, QPainter& painter, COLORREF start, COLORREF end, int bearing,
                      const QRect* rect = nullptr);
};

// The one store of the process; the base skin stays current.
extern CSkinPL g_skin;
