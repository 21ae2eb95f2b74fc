#pragma once

#include <QString>

// Character-level removals of the Remove stage. Functions with a `removed` argument append what they cut
// to it, for the "<removed>" tag.

// A character that decomposes into a base and one combining mark becomes the base ("é" becomes "e").
QString RemoveAccents(const QString& text);
QString RemoveDigits(const QString& text);
// ASCII letters only; other letters stay.
QString RemoveLetters(const QString& text);
// Codes 128 to 255.
QString RemoveHighChars(const QString& text);
QString RemoveListedChars(const QString& text, const QString& characters);
QString RemoveFirstChars(const QString& text, int count);
QString RemoveLastChars(const QString& text, int count);
// Positions are 1-based and inclusive; a `to` past the end means the last character.
QString RemoveCharRange(const QString& text, int from, int to, QString& removed);
// Cuts the dot run at the start when exactly that run (not a longer one) starts the text.
QString RemoveLeadingDots(const QString& text, const QString& dotRun);
// Mode 1 cuts before the marker, mode 2 after it, mode 3 the range from any character of the part of the
// marker before "*" through the part after it.
QString CropAtMarker(const QString& text, const QString& marker, int mode, QString& removed);
