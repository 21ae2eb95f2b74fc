#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/rename_criteria.h"
#include "engine/unicode_regex.h"

#include <string>

// A "|" list of search texts turned into one expression of alternatives and one conditional format.
struct PreparedReplaceList {
    boost::u32regex expression;
    std::u16string format;
};

void PrepareReplaceStage(const RenameCriteria::Replace& criteria, NewNameJob& job);
void ApplyReplaceStage(const RenameCriteria::Replace& criteria, const NewNameJob& job, NewNameWork& work);
