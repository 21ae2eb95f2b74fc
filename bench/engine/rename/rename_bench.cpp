// Renames 10,000 files in one folder through the rename run, then undoes them, each beside a plain
// loop of rename(2) over the same names in the same folder.
#include "engine/rename/rename_run.h"
#include "filelist/model/shell_list_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 10000;

class KeysNeverDown : public IKeyState {
public:
    bool IsKeyDown(CancelKey) override { return false; }
    bool TakeKeyPress(CancelKey) override { return false; }
    void WaitBriefly() override { }
};

// Answers Yes to everything and shows nothing.
class QuietHost : public IRenameHost {
public:
    RenameSettings settings;
    RenameHistoryList history;
    KeysNeverDown keys;

    RenameSettings GetRenameSettings() override { return settings; }
    void StoreDisplayWarningMessage(bool) override { }
    void StoreDisplayConfirmationMessage(bool) override { }
    void RetainNextNumber(int64_t) override { }
    bool AskYesNo(const QString&, MessageIcon) override { return true; }
    void ShowMessage(const QString&, MessageIcon) override { }
    ErrorPromptAnswer AskErrorPrompt(const QString&) override { return ErrorPromptAnswer::IgnoreAll; }
    WarnRenameResult ShowWarnRename(const QString&, bool&) override { return WarnRenameResult::Ok; }
    void ShowRenameComplete(const QString&, bool&) override { }
    bool RunPreviewDialog(int, PreviewCellCallbackFn, void*, bool, bool) override { return false; }
    QString AskUndoBatchPath() override { return {}; }
    void SetStatusMessage(const QString&) override { }
    void SetWaitCursor(bool) override { }
    void StartProgress() override { }
    void UpdateProgress(const QString&) override { }
    void SetProgressText(const QString&) override { }
    void CloseProgress() override { }
    void PumpMessages() override { QCoreApplication::processEvents(); }
    bool IsCloseRequested() override { return false; }
    IKeyState& KeyState() override { return keys; }
    void PostCommand(int) override { }
    void PostRecomputeNames() override { }
    void RefreshPreview() override { }
    void RefreshFileList() override { }
    RenameHistoryList& UndoList() override { return history; }
};

QByteArray NameOf(const char* prefix, int k)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%05d.txt", prefix, k);
    return name;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RenameLoop(const QByteArray& folder, const char* from, const char* to)
{
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kFiles; ++k) {
        if (::rename((folder + NameOf(from, k)).constData(), (folder + NameOf(to, k)).constData()) != 0)
            std::perror("rename");
    }
    return Seconds(start);
}

void Report(const char* what, double run, double loop)
{
    std::printf("%-8s %6.3f s through the run, %6.3f s with rename(2): %.2fx\n", what, run, loop, run / loop);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/qmk-rename-bench-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return 1;
    folder += '/';
    for (int k = 0; k < kFiles; ++k)
        ::close(::open((folder + NameOf("f", k)).constData(), O_WRONLY | O_CREAT, 0644));

    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int k = 0; k < kFiles; ++k) {
        auto record = std::make_unique<ListItemData>();
        record->SetFolder(NativePathToPidl(folder.chopped(1)), QFile::decodeName(folder.chopped(1)));
        rows.push_back(std::move(record));
    }
    list.AppendRows(std::move(rows));
    QuietHost host;
    host.settings.displayWarningMessage = false;
    host.settings.displayConfirmationMessage = false;
    host.settings.anySelectedAffected = true;
    host.settings.affectedCount = kFiles;
    CRenameRun run(host, list);

    // One round trip first, so that neither side meets the names cold; then the best of three rounds
    // on each side, as other work on the machine only ever adds time.
    RenameLoop(folder, "f", "g");
    RenameLoop(folder, "g", "f");
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    bool allBack = true;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < kFiles; ++k) {
            list.SetItemName(k, QString::fromLatin1(NameOf("f", k)));
            list.SetItemNewName(k, QString::fromLatin1(NameOf("g", k)));
            list.SelectRow(k);
        }
        auto start = std::chrono::steady_clock::now();
        run.RunRename(false, false);
        best[0] = std::min(best[0], Seconds(start));
        best[3] = std::min(best[3], RenameLoop(folder, "g", "f"));  // back, as the undo goes
        best[1] = std::min(best[1], RenameLoop(folder, "f", "g"));
        start = std::chrono::steady_clock::now();
        run.UndoRenames();
        best[2] = std::min(best[2], Seconds(start));
        allBack = allBack && host.history.empty() && QFile::exists(QFile::decodeName(folder + NameOf("f", 0)));
    }
    Report("rename", best[0], best[1]);
    Report("undo", best[2], best[3]);
    QDir(QFile::decodeName(folder)).removeRecursively();
    return allBack ? 0 : 1;
}
