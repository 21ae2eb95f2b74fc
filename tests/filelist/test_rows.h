/*
 * Builds list-model rows for tests and reads their names back. MakeRow fills one row record,
 * AddRows hands a batch to the model in a single AppendRows call, and RowNames returns the names
 * in row order, so a test can compare the model's order with an expected list.
 */
#pragma once

#include "filelist/model/shell_list_model.h"

#include <memory>
#include <vector>

// Rows made by the tests, in a folder that need not exist.
inline std::unique_ptr<ListItemData> MakeRow(const QString& name, bool isFolder = false, uint64_t size = 0)
{
    // The folder list is the file-system root item followed by "data", matching the path "/data"
    // and the display name "data" passed with it.
    auto record = std::make_unique<ListItemData>();
    record->SetFolder(ConcatPidls(MakePidlItem(PidlItemKind::FileSystemRoot).Get(),
                                  MakePidlItem(PidlItemKind::PathComponent, "data").Get()),
                      QStringLiteral("/data"), QStringLiteral("data"));
    record->SetName(name);
    // The new-name length starts at the length of the whole name.
    record->newNameLength = int(name.size());
    record->isFolder = isFolder;
    record->size = size;
    return record;
}

inline void AddRows(CShellListModel& list, const std::vector<std::pair<QString, bool>>& rows)
{
    std::vector<std::unique_ptr<ListItemData>> batch;
    for (const auto& [name, isFolder] : rows)
        batch.push_back(MakeRow(name, isFolder));
    // The whole batch goes over in one call, in the order of the given rows.
    list.AppendRows(std::move(batch));
}

inline QStringList RowNames(const CShellListModel& list)
{
    QStringList names;
    for (int row = 0; row < list.GetRowCount(); ++row)
        names.push_back(list.GetItemName(row));
    return names;
}
