#pragma once

#include "engine/text/ole_date_time.h"

#include <QString>

// True when every "%" starts one of the strftime conversions the program allows (or "%%").
bool IsValidDateFormat(const QString& format);

// The Auto Date text of a time in local time. Layouts 1 to 9 put day, month, year (and time) in a fixed
// order with `separator` between all parts; layout 10 uses `customFormat`. Empty when the layout, the
// custom format or the time cannot be used.
QString FormatAutoDate(qint64 unixTime, int layout, const QString& separator, bool fourDigitYear, int offsetHours,
                       const QString& customFormat);
// The same for a stored wall-clock date, formatted as it stands (no time-zone conversion).
QString FormatAutoDateOle(const OleDateTime& date, int layout, const QString& separator, bool fourDigitYear,
                          int offsetHours, const QString& customFormat);
