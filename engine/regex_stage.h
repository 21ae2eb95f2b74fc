#pragma once

#include "engine/new_name_job.h"
#include "engine/new_name_work.h"
#include "engine/pcre_pattern.h"
#include "engine/rename_criteria.h"
#include "engine/unicode_regex.h"

#include <memory>
#include <string>
#include <vector>

// One compiled expression of the Simple and v2 modes, with the Boost match flags to use it with.
struct RegexPiece {
    boost::u32regex expression;
    boost::regex_constants::match_flag_type flags = boost::regex_constants::format_all;
};

struct PreparedRegex {
    std::unique_ptr<PcrePattern> pcre;  // the default mode
    std::vector<RegexPiece> pieces;  // the Simple and v2 modes, in order
    std::vector<std::u16string> replacementPieces;  // the "(?X)" pieces of the replacement, as Boost formats
};

void PrepareRegexStage(const RenameCriteria::Regex& criteria, NewNameJob& job);
// A match of the row's own name replaces the whole name part.
void ApplyRegexStage(const RenameCriteria::Regex& criteria, NewNameJob& job, NewNameWork& work);
