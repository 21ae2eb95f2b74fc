#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"

// Puts the last folder levels of the row's folder before or after the name part.
void ApplyFolderNameStage(const RenameCriteria::FolderName& criteria, const NewNameJob& job, NewNameWork& work);
