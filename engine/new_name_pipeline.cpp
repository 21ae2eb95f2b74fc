#include "engine/new_name_pipeline.h"

#include "engine/case_stage.h"
#include "engine/name_stage.h"
#include "engine/regex_stage.h"
#include "engine/replace_stage.h"
#include "engine/translation_stage.h"
#include "engine/text/path_parts.h"
#include "engine/text/text_splitting.h"
#include "platform/file_attributes.h"

namespace {

NewNameWork SplitName(const QString& currentName, const NewNameJob& job)
{
    NewNameWork work;
    const bool folder = job.isFolder == FileAttribute::Directory;
    work.extensionsIgnored = folder ? job.ignoreFolderExtensions : job.ignoreFileExtensions;
    if (work.extensionsIgnored) {
        work.namePart = currentName;
        work.originalNamePart = job.name;
    } else {
        work.namePart = GetNameWithoutExtension(currentName);
        work.extension = GetExtension(currentName);
        work.originalNamePart = GetNameWithoutExtension(job.name);
        work.originalExtension = GetExtension(job.name);
    }
    return work;
}

} // namespace

void PrepareNewNameJob(const RenameCriteria& criteria, NewNameJob& job)
{
    PrepareRegexStage(criteria.regex, job);
    job.replaceList.reset();
    if (IsCriteriaGroupActive(criteria, kGroupReplace))
        PrepareReplaceStage(criteria.replace, job);
    job.removeWords = SplitString(criteria.remove.words.trimmed(), QStringLiteral(" "));
    job.caseExceptions = SplitString(criteria.caseChange.exceptions.trimmed(), QStringLiteral(":"));
}

QString ComputeNewName(const RenameCriteria& criteria, NewNameJob& job, QString& newLocation)
{
    Q_UNUSED(newLocation);
    const QString currentName = criteria.renamePairs.Lookup(job.folder, job.name).value_or(job.name);
    NewNameWork work = SplitName(currentName, job);

    if (IsCriteriaGroupActive(criteria, kGroupRegex))
        ApplyRegexStage(criteria.regex, job, work);
    if (IsCriteriaGroupActive(criteria, kGroupName))
        ApplyNameStage(criteria.name, work);
    if (IsCriteriaGroupActive(criteria, kGroupReplace))
        ApplyReplaceStage(criteria.replace, job, work);
    if (criteria.special.applyTranslations)
        ApplyCharacterTranslations(criteria.translations, work);
    if (IsCriteriaGroupActive(criteria, kGroupCase))
        ApplyCaseStage(criteria.caseChange, job, work);
    // The later stages follow here, each behind its group's activity test, in this order: Remove,
    // Move/Copy parts, Add, Auto Date, Append Folder Name, Numbering, Extension, and the JavaScript stage
    // (Special group with its script box), which alone writes `newLocation`.

    return work.namePart + work.extension;
}
