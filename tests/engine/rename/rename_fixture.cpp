/*
 * Implements the rename fixture's helpers: setting up a run over the scripted host and list,
 * adding planned rows that count as affected, running rename and undo, and reading the test
 * folder's tree, attributes and modified times.
 */
#include "tests/engine/rename/rename_fixture.h"

#include "filelist/model/list_column.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"
#include "tests/engine/rename/list_rows.h"

#include <sys/stat.h>

// Dialogs are switched off so runs go straight to the walk. The run is built over host and list
// after the base setup.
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
    // An empty folder means the test folder itself. Each row raises affectedCount by one.
    const int row = AppendPlannedRow(list, folder.isEmpty() ? path({}) : path(folder), name, newName);
    ++host.settings.affectedCount;
    return row;
}

void RenameTest::Rename()
{
    run->RunRename(false, false);
}

void RenameTest::Undo(bool answer)
{
    // The answer is queued before UndoRenames so that its yes/no question finds it.
    host.yesNoAnswers.push_back(answer);
    run->UndoRenames();
}

QString RenameTest::RowStatusText(int row) const
{
    return list.GetCellText(row, ColStatus);
}

QMap<QByteArray, QByteArray> RenameTest::Tree(const QByteArray& folder) const
{
    QMap<QByteArray, QByteArray> tree;
    const QByteArray prefix = folder.isEmpty() ? QByteArray() : folder + '/';
    for (const QByteArray& name : entries(folder)) {
        struct stat info { };
        ::lstat(path(prefix + name).constData(), &info);
        if (S_ISDIR(info.st_mode)) {
            tree.insert(name, "/");
            const QMap<QByteArray, QByteArray> inner = Tree(prefix + name);
            for (auto entry = inner.cbegin(); entry != inner.cend(); ++entry)
                tree.insert(name + '/' + entry.key(), entry.value());
        } else {
            tree.insert(name, readFile(prefix + name).value_or(QByteArray()));
        }
    }
    return tree;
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
    // Sets modified and accessed to the same whole second and passes no value for the first time.
    writeFileTimes(path, std::nullopt, FileTimestamp {seconds, 0}, FileTimestamp {seconds, 0});
}
