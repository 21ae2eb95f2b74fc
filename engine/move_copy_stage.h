#pragma once

#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Copies or moves the first or last n characters of the name part to its start, its end or a position,
// with the separator beside them.
void ApplyMoveCopyStage(const RenameCriteria::MoveCopy& criteria, NewNameWork& work);
