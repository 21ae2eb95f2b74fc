#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The display text of a date property (local short date, a blank, local time with seconds), and the one
// parser that turns such texts back into seconds since 1970. The parser also takes "yyyy-MM-dd HH:mm:ss"
// and the EXIF form "yyyy:MM:dd HH:mm:ss".
QString FormatPropertyDate(int64_t unixTime);
std::optional<int64_t> ParsePropertyDateText(const QString& text);
