#pragma once

#include <QByteArray>

// Which encoding a text file without a byte-order mark is in: UTF-8, code page 936 (the Simplified
// Chinese Windows the program's users come from), code page 1252, or Latin-1, which takes any bytes.
// Validity alone cannot tell: many short Chinese texts in 936 are also valid UTF-8 ("D:\图片" reads as
// "D:\ͼƬ"), and many 1252 texts are valid 936. Every reading in which the bytes are valid is scored by how
// much it reads like text people write (common Chinese characters; accented letters beside plain ones;
// letters of one script in a row, rather than odd characters of mixed scripts), and the best one wins;
// ties go to UTF-8, then 936, then 1252. Returns a code page number (CodePage::Utf8 for UTF-8).
unsigned GuessTextCodePage(const QByteArray& bytes);
