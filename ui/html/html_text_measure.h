#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// Width and height of a run of text in the given font. The height is a font height as the
// viewer stores it: negative for the character height, positive for the cell height; a
// length of -1 measures the whole text.
QSize MeasureHtmlText(const QString& face, int height, bool bold, bool italic, const QString& text, int length = -1);

// The font a box of that face, height and style is measured and painted in.
QFont HtmlBoxFont(const QString& face, int height, bool bold, bool italic);
