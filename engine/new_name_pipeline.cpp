/*
 * Turns one row's current name into its new name: SplitName separates the edited parts from the
 * row's own parts, and ComputeNewName passes a single NewNameWork through the stages in a fixed
 * order, each gated by its panel, then joins name and extension. PrepareNewNameJob must run once
 * per run before any ComputeNewName call, since it puts the compiled expression, replace list,
 * word lists and script into the job that the stages read. Only the row equal to the job's debug
 * row collects a trace, which goes to the job's window.
 */
#include "engine/new_name_pipeline.h"

#include "engine/add_stage.h"
#include "engine/auto_date_stage.h"
#include "engine/case_stage.h"
#include "engine/extension_stage.h"
#include "engine/folder_name_stage.h"
#include "engine/move_copy_stage.h"
#include "engine/name_stage.h"
#include "engine/new_name_trace.h"
#include "engine/new_name_window.h"
#include "engine/numbering_stage.h"
#include "engine/regex_stage.h"
#include "engine/remove_stage.h"
#include "engine/replace_stage.h"
#include "engine/script_stage.h"
#include "engine/text/path_parts.h"
#include "engine/text/text_splitting.h"
#include "engine/translation_stage.h"
#include "platform/file_attributes.h"

namespace {

// The edited parts come from the current name, which a rename pair may have replaced, while the
// original parts always come from job.name. When this kind of item keeps its extension, the whole
// name is edited and both extensions stay empty.
NewNameWork SplitName(const QString& currentName, const NewNameJob& job)
{
    NewNameWork work;
    // isFolder holds an attribute value, so only an exact Directory value selects the folder
    // preference.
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

// A numbered stage runs only while its panel is active; the trace notes the name after it either way.
template <typename Apply>
void RunNumberedStage(const RenameCriteria& criteria, int groupBoxId, int traceGroup, NewNameWork& work, Apply apply)
{
    if (IsCriteriaGroupActive(criteria, groupBoxId))
        apply();
    if (work.tracing)
        work.trace += TraceGroupLine(traceGroup, work);
}

}  // namespace

// All three must hold: the Special panel is active, its run-script option is set, and the script
// text is not empty. An empty script therefore never gets prepared.
bool IsScriptStageOn(const RenameCriteria& criteria)
{
    return IsCriteriaGroupActive(criteria, kGroupSpecial) && criteria.special.runScript
           && !criteria.scriptText.isEmpty();
}

void PrepareNewNameJob(const RenameCriteria& criteria, NewNameJob& job)
{
    // The regex stage is prepared whatever its panel's state. The replace list is reset first, so
    // a list from an earlier run does not remain when the Replace panel is off.
    PrepareRegexStage(criteria.regex, job);
    job.replaceList.reset();
    if (IsCriteriaGroupActive(criteria, kGroupReplace))
        PrepareReplaceStage(criteria.replace, job);
    // Remove words are split on spaces, case exceptions on colons, both after trimming the ends.
    job.removeWords = SplitString(criteria.remove.words.trimmed(), QStringLiteral(" "));
    job.caseExceptions = SplitString(criteria.caseChange.exceptions.trimmed(), QStringLiteral(":"));
    // Script and error are cleared before the check, so a run with the script stage off keeps
    // nothing from the previous run.
    job.script.reset();
    job.scriptError.clear();
    if (IsScriptStageOn(criteria))
        PrepareScriptStage(criteria.scriptText, job);
}

QString ComputeNewName(const RenameCriteria& criteria, NewNameJob& job, QString& newLocation)
{
    // Imported pairs are keyed by folder and name and replace the starting name. Without an entry,
    // the row's own name is used.
    const QString currentName = criteria.renamePairs.Lookup(job.folder, job.name).value_or(job.name);
    NewNameWork work = SplitName(currentName, job);
    // A debug row of -1 turns tracing off for every row.
    work.tracing = job.debugRow >= 0 && job.row == job.debugRow;
    if (work.tracing)
        work.trace = TraceStartLines(job, work);

    RunNumberedStage(criteria, kGroupRegex, 1, work, [&] { ApplyRegexStage(criteria.regex, job, work); });
    // The regex outcome follows the group 1 line and appears only while the RegEx panel is active.
    if (work.tracing && IsCriteriaGroupActive(criteria, kGroupRegex))
        work.trace += TraceRegexLines(job, work);
    RunNumberedStage(criteria, kGroupName, 2, work, [&] { ApplyNameStage(criteria.name, work); });
    RunNumberedStage(criteria, kGroupReplace, 3, work, [&] { ApplyReplaceStage(criteria.replace, job, work); });
    // Character translations run between Replace and Case but are not a numbered group, so they
    // add no trace line.
    if (criteria.special.applyTranslations)
        ApplyCharacterTranslations(criteria.translations, work);
    RunNumberedStage(criteria, kGroupCase, 4, work, [&] { ApplyCaseStage(criteria.caseChange, job, work); });
    RunNumberedStage(criteria, kGroupRemove, 5, work, [&] { ApplyRemoveStage(criteria.remove, job, work); });
    RunNumberedStage(criteria, kGroupMoveCopy, 6, work, [&] { ApplyMoveCopyStage(criteria.moveCopy, work); });
    RunNumberedStage(criteria, kGroupAdd, 7, work, [&] { ApplyAddStage(criteria, job, work); });
    RunNumberedStage(criteria, kGroupAutoDate, 8, work, [&] { ApplyAutoDateStage(criteria.autoDate, job, work); });
    RunNumberedStage(criteria, kGroupFolderName, 9, work,
                     [&] { ApplyFolderNameStage(criteria.folderName, job, work); });
    RunNumberedStage(criteria, kGroupNumbering, 10, work, [&] { ApplyNumberingStage(criteria.numbering, job, work); });
    RunNumberedStage(criteria, kGroupExtension, 11, work, [&] { ApplyExtensionStage(criteria.extension, work); });
    // The script runs last, after the extension stage, and it alone may set newLocation.
    // skipScripts stops it for the remaining rows once set.
    if (IsScriptStageOn(criteria) && !job.skipScripts)
        ApplyScriptStage(criteria, job, work, newLocation);

    // With extensions ignored the extension is empty, so the result is the whole edited name.
    QString newName = work.namePart + work.extension;
    if (work.tracing) {
        work.trace += TraceFinalLine(newName);
        // Clearing the debug row stops tracing for later rows of the same run. The runner copies
        // this cleared value back into its state when the run ends.
        job.debugRow = -1;
        if (job.window)
            job.window->ShowDebugTrace(TraceTitle(), work.trace);
    }
    return newName;
}
