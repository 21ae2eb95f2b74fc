/*
 * Compiles the filter's condition once, when the object is built, and then runs it for each row
 * record the listing makes. Test fills a ScriptItemInfo from the record, its full path and the
 * filter's flags, then runs the rename script with the compiled form and reads only the keep flag
 * that the script reports. The Script struct keeps the batch that sets up scripting and the
 * compiled script together for the listing's whole life. When compiling fails, the error text
 * stays in the filter, and every Test returns that text.
 */
#include "listing_condition.h"

#include "list_filter.h"

#include "engine/text/path_parts.h"
#include "filelist/model/list_item_data.h"
#include "script/script_batch.h"
#include "script/script_item_info.h"
#include "script/script_run.h"

struct ListingCondition::Script {
    explicit Script(ScriptBatch::AtEnd atEnd) : batch(atEnd) { }

    ScriptBatch batch;
    CompiledRenameScript compiled;
};

ListingCondition::ListingCondition(LISTFILTER& filter, IsolateAtEnd atEnd)
    : m_filter(filter),
      m_script(std::make_unique<Script>(atEnd == IsolateAtEnd::Keep ? ScriptBatch::AtEnd::KeepIsolate
                                                                    : ScriptBatch::AtEnd::ReleaseIsolate))
{
    // Cleared first so that no text left from an earlier compile is taken for this one's; when the
    // batch is not ready, the condition is never compiled and IsCompiled stays false.
    filter.compileError.clear();
    if (!m_script->batch.IsReady())
        filter.compileError = m_script->batch.ErrorText();
    else
        CompileRenameScript(filter.condition, filter.compileError, m_script->compiled);
}

ListingCondition::~ListingCondition() = default;

bool ListingCondition::IsCompiled() const
{
    return !m_script->compiled.IsEmpty();
}

ListingCondition::Verdict ListingCondition::Test(const ListItemData& record, const QString& fullPath, int row,
                                                 QString& error) const
{
    // Without a compiled script, each row fails with the same compile error instead of running
    // anything.
    if (!IsCompiled()) {
        error = m_filter.compileError;
        return Verdict::Failed;
    }
    ScriptItemInfo item;
    item.name = GetNameWithoutExtension(record.name);
    // The original name and extension start equal to the current ones, so the condition sees the
    // row as not yet renamed.
    item.originalName = item.name;
    item.folder = GetFolderPart(fullPath);
    item.extension = GetExtension(record.name);
    item.originalExtension = item.extension;
    item.subfolder = record.Subfolder();
    item.isFolder = record.isFolder ? 1 : 0;
    item.row = row;
    item.rowRecord = &record;
    item.extractExif = m_filter.extractExif ? 1 : 0;
    item.includeSugar = m_filter.includeSugar ? 1 : 0;
    item.includeDate = m_filter.includeDate ? 1 : 0;
    // The name, extension and location the script may produce are thrown away; only the keep flag
    // decides the verdict.
    QString newName, newExt, newLocation;
    bool keep = false;
    // On a failed run, `error` holds RunRenameScript's text; keep is read only after a run that
    // succeeded.
    if (!RunRenameScript(m_filter.condition, item, newName, newExt, newLocation, error, &keep, &m_script->compiled))
        return Verdict::Failed;
    return keep ? Verdict::Keep : Verdict::Drop;
}

QString ListingCondition::ReportText(const QString& itemName, const QString& error)
{
    return QStringLiteral("Condition Error\r\n\r\n对象: ") + itemName + QStringLiteral("\r\n\r\n") + error;
}
