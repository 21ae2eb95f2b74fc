#pragma once

#include "engine/new_name_job.h"
#include "engine/rename_criteria.h"

// Once per preview run: compiles the expressions and prepares the texts of the stages into the job. The
// job's run options (preferences, clipboard text, list, window) are set by the caller first. With the
// script stage on, the calling thread gets a fresh script context that lives as long as the job.
void PrepareNewNameJob(const RenameCriteria& criteria, NewNameJob& job);

// Whether the rename script runs for every row.
bool IsScriptStageOn(const RenameCriteria& criteria);

// The new name of the job's row: imported pairs first, then the stages in their fixed order on the name
// without its extension, then the extension appended. `newLocation` is written only by the script stage.
// For the job's debug row the trace of every stage goes to the job's window, and the debug row is cleared.
QString ComputeNewName(const RenameCriteria& criteria, NewNameJob& job, QString& newLocation);
