#pragma once

#include "engine/new_name_job.h"
#include "engine/rename_criteria.h"

// Once per preview run: compiles the expressions and prepares the texts of the stages into the job. The
// job's run options (extension preferences, clipboard text) are set by the caller first.
void PrepareNewNameJob(const RenameCriteria& criteria, NewNameJob& job);

// The new name of the job's row: imported pairs first, then the stages in their fixed order on the name
// without its extension, then the extension appended. `newLocation` is written only by the script stage.
QString ComputeNewName(const RenameCriteria& criteria, NewNameJob& job, QString& newLocation);
