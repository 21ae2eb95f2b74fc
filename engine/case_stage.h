#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Changes the case of the name part, then restores the exception words as typed.
void ApplyCaseStage(const RenameCriteria::Case& criteria, const NewNameJob& job, NewNameWork& work);
