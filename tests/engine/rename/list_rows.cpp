/*
 * Builds one list row from an item on disk the way a listing would, appends it to the model, plans
 * its new name and selects it, returning its index.
 */
#include "tests/engine/rename/list_rows.h"

#include "platform/file_attributes.h"
#include "platform/name_bytes.h"

#include <sys/stat.h>

int AppendPlannedRow(CShellListModel& list, const QByteArray& folder, const QByteArray& name, const QString& newName,
                     bool factsUnread)
{
    auto record = std::make_unique<ListItemData>();
    record->SetFolder(NativePathToPidl(folder), NameText(folder));
    record->SetName(NameText(name), name);
    struct stat info { };
    record->factsPending = factsUnread;
    // lstat reports a symbolic link itself, not its target; if it fails, the folder flag and times
    // keep their defaults.
    if (!factsUnread && ::lstat((folder + '/' + name).constData(), &info) == 0) {
        record->isFolder = S_ISDIR(info.st_mode);
        record->modified = info.st_mtim.tv_sec;
        record->accessed = info.st_atim.tv_sec;
    }
    if (!factsUnread)
        readFileAttributes(folder + '/' + name, record->attributes);
    // Starting from the read attributes means the row plans no attribute change until a test sets
    // one.
    record->newAttributes = record->attributes;
    const int row = list.GetRowCount();
    std::vector<std::unique_ptr<ListItemData>> batch;
    batch.push_back(std::move(record));
    list.AppendRows(std::move(batch));
    list.SetItemNewName(row, newName);
    list.SelectRow(row);
    return row;
}
