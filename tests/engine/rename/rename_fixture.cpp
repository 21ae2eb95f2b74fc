#include "tests/engine/rename/rename_fixture.h"

#include "filelist/model/list_column.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"

#include <sys/stat.h>

void RenameTest::SetUp()
{
    FileOpsTest::SetUp();
    host.settings.displayWarningMessage = false;
    host.settings.displayConfirmationMessage = false;
    host.settings.anySelectedAffected = true;
    run = std::make_unique<CRenameRun>(host, list);
}

int RenameTest::AddRow(const QByteArray& name, const QString& newName, const QByteArray& folder)
{
    auto record = std::make_unique<ListItemData>();
    const QByteArray folderPath = folder.isEmpty() ? path({}) : path(folder);
    record->folderPidl = NativePathToPidl(folderPath);
    record->folderPath = QFile::decodeName(folderPath);
    record->SetName(QFile::decodeName(name), name);
    record->newName = record->name;
    struct stat info {};
    if (::lstat((folderPath + '/' + name).constData(), &info) == 0) {
        record->isFolder = S_ISDIR(info.st_mode);
        record->modified = info.st_mtim.tv_sec;
        record->accessed = info.st_atim.tv_sec;
    }
    readFileAttributes(folderPath + '/' + name, record->attributes);
    record->newAttributes = record->attributes;
    const int row = list.GetRowCount();
    std::vector<std::unique_ptr<ListItemData>> batch;
    batch.push_back(std::move(record));
    list.AppendRows(std::move(batch));
    list.SetItemNewName(row, newName);
    list.SelectRow(row);
    ++host.settings.affectedCount;
    return row;
}

void RenameTest::Rename()
{
    run->RunRename(false, false);
}

void RenameTest::Undo(bool answer)
{
    host.yesNoAnswers.push_back(answer);
    run->UndoRenames();
}

QString RenameTest::RowStatusText(int row) const
{
    return list.GetCellText(row, ColStatus);
}

uint32_t AttributesOf(const QByteArray& path)
{
    uint32_t attributes = 0;
    readFileAttributes(path, attributes);
    return attributes;
}

int64_t ModifiedSeconds(const QByteArray& path)
{
    FileTimes times;
    readFileTimes(path, times);
    return times.modified.seconds;
}

void SetModifiedSeconds(const QByteArray& path, int64_t seconds)
{
    writeFileTimes(path, std::nullopt, FileTime{seconds, 0}, FileTime{seconds, 0});
}
