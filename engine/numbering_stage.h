#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Places the row's number text (a separator holding ":" is a template for it) and changes the case of
// Roman numerals.
void ApplyNumberingStage(const RenameCriteria::Numbering& criteria, const NewNameJob& job, NewNameWork& work);
