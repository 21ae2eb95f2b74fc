#pragma once

#include <QImage>

// The program's picture, a slate-blue tile with a white quill stroke in the colours of the caption bar, drawn
// at `side` pixels. The window's icon and the desktop's icon files are both drawn from it.
QImage ProgramIconImage(int side);
