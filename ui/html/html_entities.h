#pragma once

#include <QString>

// Replaces named and decimal character references in place and returns the text. A decimal
// reference consumes everything up to and including the next blank or ";"; one that reads as
// 0 (a hexadecimal one does) ends the text there.
QString& DecodeHtmlEntities(QString& text);

// Writes every character that an entity stands for as that entity's name, the first winning.
QString EncodeHtmlEntities(const QString& text);
