#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"
#include "script/script_batch.h"
#include "script/script_run.h"

// The script context of one preview run on the UI thread, with the renaming script compiled once.
struct PreparedRenameScript {
    ScriptBatch batch;
    CompiledRenameScript compiled;  // empty when the script did not compile
};

// Gives the thread a fresh script context and compiles the script into the job, or writes why it cannot
// run into the job's script error.
void PrepareScriptStage(const QString& scriptText, NewNameJob& job);

// Runs the script for the job's row; its outputs replace name part, extension and new location. A failure
// asks the window whether to retry: No keeps the name, Cancel skips the script for the rest of the run.
void ApplyScriptStage(const RenameCriteria& criteria, NewNameJob& job, NewNameWork& work, QString& newLocation);
