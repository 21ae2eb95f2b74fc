#pragma once

#include <QString>

#include <cstdint>

// The rows' type texts, each kept once for the program's life and named by a number: a row holds 4 bytes
// rather than a text's 24. There is one text per kind of file, so the table stays small. Any thread may
// add a text; reading a text by its number takes no lock, since a text never moves or changes once added.
namespace RowTypeNames {

// The number of the text, adding it when new; 0 is the empty text, which also stands for any text past
// the table's room.
uint32_t Number(const QString& text);
const QString& Text(uint32_t number);

}  // namespace RowTypeNames
