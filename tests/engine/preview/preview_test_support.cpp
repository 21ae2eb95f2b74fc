/*
 * Fakes the main window's side of the preview for tests. Rows are built straight on the list
 * model, and each criteria pull is counted and can run a test's hook in mid-run. The recompute
 * event is handed directly to the runner, so a test can post it and see the names recomputed.
 */
#include "preview_test_support.h"

#include "engine/text/path_parts.h"

bool FakeKeyState::IsKeyDown(CancelKey key)
{
    // Escape counts as down only until WaitBriefly marks it released, and only while a test has
    // set escapeDown and it returns true.
    return key == CancelKey::Escape && !released && escapeDown && escapeDown();
}

FakePreviewHost::FakePreviewHost()
{
    criteria.regex.enabled = false;
}

const RenameCriteria& FakePreviewHost::SaveCriteria()
{
    ++runs;
    // The hook runs after the count goes up and before the criteria are returned, so a test can
    // change the criteria or the list while a run is under way.
    if (duringRun)
        duringRun();
    return criteria;
}

bool FakePreviewHost::event(QEvent* event)
{
    // Every other event goes to QObject; the recompute event runs the runner's recomputation with
    // both arguments zero.
    if (event->type() != kRecomputeNamesEvent)
        return QObject::event(event);
    runner.OnRecomputeNames(0, 0);
    return true;
}

void FakePreviewHost::AddSelectedRows(const QStringList& paths)
{
    std::vector<std::unique_ptr<ListItemData>> batch;
    for (const QString& path : paths) {
        auto record = std::make_unique<ListItemData>();
        const QString subfolder = GetFolderPart(path);
        // With a folder part such as "a", the row sits in "/data/a" and records "/a" as its
        // subfolder; without one, it sits in "/data" with an empty subfolder.
        record->SetFolder({}, QStringLiteral("/data") + (subfolder.isEmpty() ? QString() : u'/' + subfolder), {},
                          subfolder.isEmpty() ? QString() : u'/' + subfolder);
        // An entry whose file-name part is empty keeps the whole entry as its name.
        const QString name = GetFileNamePart(path).isEmpty() ? path : GetFileNamePart(path);
        record->SetName(name);
        record->newNameLength = int(name.size());
        record->attributes = 0x80;
        record->newAttributes = 0x80;
        record->created = 1'000'000'000;
        record->modified = 1'100'000'000;
        record->accessed = 1'200'000'000;
        record->selected = true;
        batch.push_back(std::move(record));
    }
    list.AppendRows(std::move(batch));
}

QStringList FakePreviewHost::NewNames() const
{
    QStringList names;
    for (int row = 0; row < list.GetRowCount(); ++row)
        names.push_back(list.GetItemNewName(row));
    return names;
}

RenameCriteria SuffixNumbering(const QString& start)
{
    RenameCriteria criteria;
    criteria.regex.enabled = false;
    criteria.numbering.mode = RenameCriteria::Numbering::Suffix;
    criteria.numbering.start = start;
    criteria.numbering.numberType = 8;  // decimal
    return criteria;
}
