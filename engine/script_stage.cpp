/*
 * Runs the user's rename script as one stage of new-name building. PrepareScriptStage gives the
 * job a fresh script context and compiles the script once, recording any error in the job.
 * ApplyScriptStage then runs the script for each row on a snapshot of the row's current name
 * state. On success the script's name, extension and location replace the stage inputs. On failure
 * the window is asked whether to retry, keep the name, or cancel scripts.
 */
#include "engine/script_stage.h"

#include "engine/new_name_window.h"
#include "filelist/model/shell_list_model.h"
#include "platform/file_attributes.h"

namespace {

ScriptItemInfo ItemOf(const NewNameJob& job, const NewNameWork& work, const QString& location)
{
    // Flags are passed as 0 or 1, and the row record is null when the job has no list.
    ScriptItemInfo item;
    item.name = work.namePart;
    item.originalName = work.originalNamePart;
    item.folder = job.folder;
    item.extension = work.extension;
    item.originalExtension = work.originalExtension;
    item.numberText = job.numberText;
    item.location = location;
    item.subfolder = job.subfolder;
    item.autoDate = job.autoDateValue;
    item.isFolder = job.isFolder == FileAttribute::Directory ? 1 : 0;
    item.row = job.row;
    item.counter = job.counter;
    item.rowRecord = job.list ? job.list->GetRecord(job.row) : nullptr;
    item.extractExif = job.list && job.list->GetExtractExif() ? 1 : 0;
    item.includeSugar = job.includeSugar ? 1 : 0;
    item.includeDate = job.includeDate ? 1 : 0;
    return item;
}

QString RetryQuestion(const NewNameWork& work, const QString& error)
{
    // The question shows the original name part and the error text.
    return QStringLiteral("Javascript 错误\r\n\r\n文件: ") + work.originalNamePart + QStringLiteral("\r\n\r\n") + error
           + QStringLiteral("\r\n\r\n你想重试吗?");
}

}  // namespace

void PrepareScriptStage(const QString& scriptText, NewNameJob& job)
{
    // The previous context leaves first: the new batch replaces the thread's isolate.
    job.script.reset();
    job.script = std::make_unique<PreparedRenameScript>();
    // Cleared so that an error from an earlier prepare does not carry over.
    job.scriptError.clear();
    // If the context cannot start, its error text is stored and compiling is skipped; every later
    // attempt then fails without running the script.
    if (!job.script->batch.IsReady())
        job.scriptError = job.script->batch.ErrorText();
    else
        CompileRenameScript(scriptText, job.scriptError, job.script->compiled);
}

void ApplyScriptStage(const RenameCriteria& criteria, NewNameJob& job, NewNameWork& work, QString& newLocation)
{
    // Built once before the loop, so each retry runs on the same inputs.
    const ScriptItemInfo item = ItemOf(job, work, criteria.newLocation.folder);
    for (;;) {
        // Each attempt starts from the prepare error; only when that is empty does the script run,
        // and it may fill the error itself.
        QString name, extension, location, error = job.scriptError;
        if (error.isEmpty()
            && RunRenameScript(criteria.scriptText, item, name, extension, location, error, nullptr,
                               job.script ? &job.script->compiled : nullptr)) {
            work.namePart = name;
            work.extension = extension;
            newLocation = location;
            break;
        }
        // The flag is set on every failed attempt, including ones that are retried.
        job.scriptErrorFlag = true;
        // Without a window nobody can ask for a retry; the name stays as the earlier stages made it.
        const auto answer =
            job.window ? job.window->AskScriptRetry(RetryQuestion(work, error)) : INewNameWindow::ScriptRetryAnswer::No;
        if (answer == INewNameWindow::ScriptRetryAnswer::Yes)
            continue;
        // No just leaves the loop; Cancel also records in the job that scripts are to be skipped.
        if (answer == INewNameWindow::ScriptRetryAnswer::Cancel)
            job.skipScripts = true;
        if (work.tracing)
            work.trace += QStringLiteral("JavaScript 错误: ") + error + u'\n';
        break;
    }
    // The trace line is written whether the script succeeded or not.
    if (work.tracing)
        work.trace += QStringLiteral("Finished Processing JavaScript. Name=") + work.namePart
                      + QStringLiteral(", Extension=") + work.extension + u'\n';
}
