#pragma once

#include "engine/text/ole_date_time.h"

#include <QtGlobal>

class CShellListModel;

// The planned time of one timestamp: mode 1 now, 2 the other time, 3 the original date, 4 the fixed
// time, 5 the own time moved by the delta; any other mode 0 (no change). Times in seconds since 1970.
qint64 ChooseNewTimestamp(qint64 ownTime, int mode, qint64 fixedTime, qint64 otherTime, qint64 delta, bool negative,
                          qint64 originalDate);

// The three planned times of a row in this run.
struct PlannedTimes {
    qint64 created = 0;
    qint64 modified = 0;
    qint64 accessed = 0;
};

// The Auto Date value of a row from the chosen source (0 to 11); source 11 gives the Item Date instead.
struct AutoDateValue {
    qint64 seconds = 0;
    OleDateTime itemDate;
    bool unknown = false;  // the source is a time that the disk would not give
};
AutoDateValue ReadAutoDateSource(CShellListModel& list, int row, int source, const PlannedTimes& planned);
