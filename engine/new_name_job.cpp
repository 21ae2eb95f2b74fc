/*
 * The constructor and destructor are defined here, where the included headers complete the
 * unique_ptr member types.
 */
#include "engine/new_name_job.h"

#include "engine/regex_stage.h"
#include "engine/replace_stage.h"
#include "engine/script_stage.h"

NewNameJob::NewNameJob() = default;
NewNameJob::~NewNameJob() = default;
