#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Cuts characters, words and ranges from the name part; what the counts, the range and the crop cut is
// collected in the work's removed text for the "<removed>" tag.
void ApplyRemoveStage(const RenameCriteria::Remove& criteria, const NewNameJob& job, NewNameWork& work);
