#pragma once

#include "engine/rename_criteria.h"

#include <QString>

// The forms a tag value can take before it goes into a name.

// Digits and blanks kept, then read as a whole number: "f/2.8" gives "28", "12 34" gives "12", no digits "0".
QString TagNumberForm(const QString& value);

// The value read as a date and time and written in the Auto Date panel's layout; the value as read when
// it is no date. EXIF dates ("2021:07:04 10:11:12") are read with "/" between the date's parts.
QString TagDateForm(const QString& value, bool exifKey, const RenameCriteria::AutoDate& autoDate);

// Every character that file names cannot hold ( \ / : * ? " < > | ) becomes "-".
QString ReplaceInvalidNameCharacters(const QString& value);
