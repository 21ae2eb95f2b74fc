#pragma once

#include "script/script_batch.h"
#include "script/script_run.h"

#include <QString>

struct ListItemData;
struct LISTFILTER;

// The listing's condition script: scripting set up on the listing thread for the whole listing and the
// condition compiled once.
class ListingCondition {
public:
    enum class Verdict { Keep, Drop, Failed };

    // Compiles the filter's condition; a failure leaves its text in the filter's compile error.
    ListingCondition(LISTFILTER& filter, ScriptBatch::AtEnd atEnd);
    ListingCondition(const ListingCondition&) = delete;
    ListingCondition& operator=(const ListingCondition&) = delete;

    bool IsCompiled() const { return !m_compiled.IsEmpty(); }

    // Runs the condition for a row record made by the listing; `error` is set on Failed.
    Verdict Test(const ListItemData& record, const QString& fullPath, int row, QString& error) const;

    // "Condition Error" text shown for a failed item.
    static QString ReportText(const QString& itemName, const QString& error);

private:
    const LISTFILTER& m_filter;
    ScriptBatch m_batch;
    CompiledRenameScript m_compiled;
};
