#pragma once

#include <QString>

// JSON string literal of a text: control characters and everything beyond ASCII as \u escapes.
void JsonQuoteString(const QString& text, QString& out);

// The blanks that open a line at the given depth of indented text.
QString JsonIndent(int depth);
