#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Turns an EXIF date text "YYYY:MM:DD HH:MM:SS" (separators not checked) into seconds since 1970, taking it
// as local wall-clock time. An empty text gives 0. A field out of range, a year below `lowestYear`, or a
// time before 1970 gives `fallbackYear`-01-01 23:59:59 local time; a year past 3000 gives
// 2999-12-01 23:59:59 local time (FileTimeToLocalCTime).
int64_t ParseExifDateTime(const QByteArray& text, int lowestYear, int fallbackYear);

// The EXIF form "YYYY:MM:DD HH:MM:SS" of an ISO 8601 date as XMP writes it ("2021-07-04T10:11:12+02:00",
// with or without seconds, fractions and zone, or the date alone), keeping the wall-clock time as
// written, as EXIF keeps it. Any other text is returned unchanged.
QString ExifFormDateText(const QString& text);
