#pragma once

#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Changes the case of the extension (dot included), replaces it, extends it or removes it.
void ApplyExtensionStage(const RenameCriteria::Extension& criteria, NewNameWork& work);
