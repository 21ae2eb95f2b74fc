#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"

// Lines of the debug trace of one row, as the debug command shows them.

QString TraceStartLines(const NewNameJob& job, const NewNameWork& work);
// "Finished Group  n. ..." with the group number right-aligned in two places.
QString TraceGroupLine(int group, const NewNameWork& work);
// What became of the default-mode expression; only for an active RegEx panel.
QString TraceRegexLines(const NewNameJob& job, const NewNameWork& work);
QString TraceFinalLine(const QString& newName);

// The title of the message box that shows the trace.
QString TraceTitle();
