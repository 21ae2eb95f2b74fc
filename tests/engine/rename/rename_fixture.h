#pragma once

#include "engine/rename/rename_run.h"
#include "filelist/model/shell_list_model.h"
#include "tests/engine/rename/fake_rename_host.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QFile>
#include <QMap>

#include <memory>

// Two instants, as Unix seconds, that the tests stamp files with.
inline constexpr int64_t kJan2001 = 978307200;
inline constexpr int64_t kJan2010 = 1262304000;

// A list over a fresh temporary folder, a scripted main window and the run between them. Every
// row added is selected and planned; the settings skip the warning and completion dialogs.
class RenameTest : public FileOpsTest {
protected:
    void SetUp() override;

    // A row for the item `name` in the test folder's subfolder `folder` ("" for the test folder).
    int AddRow(const QByteArray& name, const QString& newName, const QByteArray& folder = {});
    void Rename();
    void Undo(bool answer = true);
    QString RowStatusText(int row) const;
    // Every file and folder under the test folder's `folder` by relative path, files with their
    // content and folders with "/" as content.
    QMap<QByteArray, QByteArray> Tree(const QByteArray& folder = {}) const;

    FakeRenameHost host;
    CShellListModel list;
    std::unique_ptr<CRenameRun> run;
};

uint32_t AttributesOf(const QByteArray& path);
int64_t ModifiedSeconds(const QByteArray& path);
void SetModifiedSeconds(const QByteArray& path, int64_t seconds);
