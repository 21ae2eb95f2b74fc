#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Puts the row's Auto Date value (or its Item Date) before or after the name part.
void ApplyAutoDateStage(const RenameCriteria::AutoDate& criteria, const NewNameJob& job, NewNameWork& work);
