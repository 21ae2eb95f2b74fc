/*
 * Turns a row's Auto Date source and timestamp plans into seconds. SourceSeconds picks among the
 * list's stored times, the run's planned times and the current time. ReadAutoDateSource converts
 * that result to local seconds, or returns the item date as an OLE date instead.
 * ChooseNewTimestamp picks one planned time by mode, and a shift clamps instead of overflowing.
 */
#include "preview_dates.h"

#include "engine/text/time_conversion.h"
#include "filelist/model/shell_list_model.h"

#include <limits>

namespace {

// The order gives the numeric values 0 to 11 stored in the criteria, which callers compare as
// plain ints.
enum AutoDateSource {
    SourceCreated,
    SourcePlannedCreated,
    SourceModified,
    SourcePlannedModified,
    SourceAccessed,
    SourcePlannedAccessed,
    SourceExifOriginal,
    SourceExifDigitized,
    SourceExifDateTime,
    SourceTimeTaken,
    SourceNow,
    SourceItemDate,
};

qint64 SourceSeconds(CShellListModel& list, int row, int source, const PlannedTimes& planned)
{
    switch (source) {
    case SourceCreated:
        return list.GetItemCreated(row);
    case SourcePlannedCreated:
        return planned.created;
    case SourceModified:
        return list.GetItemModified(row);
    case SourcePlannedModified:
        return planned.modified;
    case SourceAccessed:
        return list.GetItemAccessed(row);
    case SourcePlannedAccessed:
        return planned.accessed;
    case SourceExifOriginal:
        return list.GetItemExifOriginal(row);
    case SourceExifDigitized:
        return list.GetItemExifDigitized(row);
    case SourceExifDateTime:
        return list.GetItemExifDateTime(row);
    case SourceTimeTaken:
        return list.GetItemTimeTaken(row);
    case SourceNow:
        return GetNowUnixTime();
    default:
        // A value outside the list yields 0, which ReadAutoDateSource leaves as no date.
        return 0;
    }
}

// Saturates instead of overflowing when a hostile delta meets a far date.
qint64 ShiftSeconds(qint64 time, qint64 delta, bool negative)
{
    qint64 result = 0;
    // Adding a positive delta, or subtracting a negative one, saturates at the maximum. The
    // opposite cases saturate at the minimum.
    if (negative ? __builtin_sub_overflow(time, delta, &result) : __builtin_add_overflow(time, delta, &result))
        return (negative ? delta < 0 : delta > 0) ? std::numeric_limits<qint64>::max()
                                                  : std::numeric_limits<qint64>::min();
    return result;
}

}  // namespace

qint64 ChooseNewTimestamp(qint64 ownTime, int mode, qint64 fixedTime, qint64 otherTime, qint64 delta, bool negative,
                          qint64 originalDate)
{
    switch (mode) {
    case 1:
        return GetNowUnixTime();
    case 2:
        return otherTime;
    case 3:
        return originalDate;
    case 4:
        return fixedTime;
    case 5:
        return ShiftSeconds(ownTime, delta, negative);
    default:
        return 0;
    }
}

AutoDateValue ReadAutoDateSource(CShellListModel& list, int row, int source, const PlannedTimes& planned)
{
    AutoDateValue value;
    // For the item date the seconds stay 0, and an invalid date leaves itemDate at its default.
    if (source == SourceItemDate) {
        const QDateTime date = list.GetItemDate(row);
        if (date.isValid())
            value.itemDate = OleDateTime::FromDateAndTime(date.date(), date.time());
        return value;
    }
    // Only the row's own three times can be unknown. Planned, EXIF and current times are read even
    // while the row's facts are unread.
    if ((source == SourceCreated || source == SourceModified || source == SourceAccessed)
        && list.AreItemFactsUnknown(row)) {
        value.unknown = true;
        return value;
    }
    const qint64 seconds = SourceSeconds(list, row, source, planned);
    // Zero means no time and is returned unconverted.
    if (seconds != 0)
        value.seconds = FileTimeToLocalCTimeSeconds(seconds);
    return value;
}
