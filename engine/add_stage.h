#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Adds the prefix, the insert text and the suffix, each with its placeholders and tags expanded for the
// job's row, then spaces before capitals.
void ApplyAddStage(const RenameCriteria& criteria, const NewNameJob& job, NewNameWork& work);
