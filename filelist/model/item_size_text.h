#pragma once

#include <QString>

#include <cstdint>

// A row's size in the list's size display mode (1 bytes, 2 KB, 3 MB, 4 GB, 5 mixed; "0" for others).
QString FormatItemSizeText(uint64_t size, int mode);
