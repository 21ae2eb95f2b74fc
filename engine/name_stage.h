#pragma once

#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Empties, replaces or reverses the name part.
void ApplyNameStage(const RenameCriteria::Name& criteria, NewNameWork& work);
