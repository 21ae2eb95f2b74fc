/*
 * Adds the row's folder, cut to its last levels, before or after work.namePart, joined by the
 * criterion's separator; other modes leave the name unchanged.
 */
#include "engine/folder_name_stage.h"

#include "engine/text/path_parts.h"
#include "engine/text/text_conversion.h"

void ApplyFolderNameStage(const RenameCriteria::FolderName& criteria, const NewNameJob& job, NewNameWork& work)
{
    using FolderName = RenameCriteria::FolderName;
    if (criteria.mode != FolderName::Prefix && criteria.mode != FolderName::Suffix)
        return;
    // The same separator is also handed to the level cutting.
    const QString folder = KeepLastFolderLevels(job.folder, criteria.separator, TextToInt(criteria.levels));
    if (criteria.mode == FolderName::Prefix)
        work.namePart = folder + criteria.separator + work.namePart;
    else
        work.namePart = work.namePart + criteria.separator + folder;
}
