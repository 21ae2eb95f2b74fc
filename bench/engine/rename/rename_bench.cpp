// Renames 100,000 files in one folder through the rename run, and the same names beside it with a
// plain loop of rename(2), perl rename (file-rename or prename, Debian package "rename") and mmv
// (package "mmv"); then undoes the run beside a loop that renames the files back. Every contender
// gets a fresh folder of the same names on the same disk. A peer that is not installed is skipped.
// Arguments: the number of files (default 100,000), the folder to work in (default the temporary
// folder), the number of rounds (default 1), of which each contender's median and worst are printed, each
// also as a ratio to the loop of the same round, and, to look at
// one contender alone (with strace or perf, say), a part of its name: the loop runs first anyway.
#include "engine/rename/rename_run.h"
#include "filelist/model/shell_list_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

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

QByteArray NameOf(char prefix, int k)
{
    char name[32];
    std::snprintf(name, sizeof name, "%c%06d.txt", prefix, k);
    return name;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh folder of `count` empty files f000000.txt..., on disk before the clock starts.
QByteArray MakeTree(const QByteArray& parent, int count)
{
    QByteArray folder = parent + "/qmk-rename-bench-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return {};
    folder += '/';
    for (int k = 0; k < count; ++k)
        ::close(::open((folder + NameOf('f', k)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::syncfs(fd);
    ::close(fd);
    return folder;
}

// How many names of the folder start with `prefix`.
int CountNames(const QByteArray& folder, char prefix)
{
    int count = 0;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    while (const dirent* entry = ::readdir(dir))  // NOLINT(concurrency-mt-unsafe): a stream of its own
        count += entry->d_name[0] == prefix ? 1 : 0;
    ::closedir(dir);
    return count;
}

double RenameLoop(const QByteArray& folder, int count, char from, char to)
{
    std::vector<QByteArray> olds, news;
    for (int k = 0; k < count; ++k) {
        olds.push_back(folder + NameOf(from, k));
        news.push_back(folder + NameOf(to, k));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < count; ++k) {
        if (::rename(olds[size_t(k)].constData(), news[size_t(k)].constData()) != 0)
            std::perror("rename");
    }
    return Seconds(start);
}

// Runs a peer in the folder, handing it `input` on its standard input; -1 when it failed.
double RunPeer(const QString& program, const QStringList& arguments, const QByteArray& folder, const QByteArray& input)
{
    QProcess process;
    process.setWorkingDirectory(QFile::decodeName(folder));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return Seconds(start);
}

// Times one contender in a fresh folder of `count` files; -1 when it failed or missed a file.
double TimeInFreshFolder(const char* what, const QByteArray& parent, int count,
                         const std::function<double(const QByteArray&)>& contender)
{
    const QByteArray folder = MakeTree(parent, count);
    if (folder.isEmpty()) {
        std::printf("%-16s no folder could be made in %s\n", what, parent.constData());
        return -1;
    }
    const double seconds = contender(folder);
    const int renamed = CountNames(folder, 'g');
    QDir(QFile::decodeName(folder)).removeRecursively();
    if (seconds < 0 || renamed != count) {
        std::printf("%-16s failed: %d of %d files renamed\n", what, renamed, count);
        return -1;
    }
    return seconds;
}

struct Contender {
    const char* what;
    std::function<double(const QByteArray&)> run;
    std::vector<double> seconds = {};  // per round, -1 where it failed or was left out
};

// The median and the largest of the values that are not negative; -1 for none.
std::pair<double, double> MedianAndWorst(std::vector<double> values)
{
    std::erase_if(values, [](double value) { return value < 0; });
    if (values.empty())
        return {-1, -1};
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.back()};
}

// Each round's value over the same round's reference, where both are known.
std::vector<double> Ratios(const std::vector<double>& values, const std::vector<double>& references)
{
    std::vector<double> ratios;
    for (size_t round = 0; round < std::min(values.size(), references.size()); ++round)
        ratios.push_back(values[round] >= 0 && references[round] > 0 ? values[round] / references[round] : -1);
    return ratios;
}

std::unique_ptr<CShellListModel> ListOf(const QByteArray& folder, int count)
{
    auto list = std::make_unique<CShellListModel>();
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int k = 0; k < count; ++k) {
        auto record = std::make_unique<ListItemData>();
        record->SetFolder(NativePathToPidl(folder.chopped(1)), QFile::decodeName(folder.chopped(1)));
        rows.push_back(std::move(record));
    }
    list->AppendRows(std::move(rows));
    for (int k = 0; k < count; ++k) {
        list->SetItemName(k, QString::fromLatin1(NameOf('f', k)));
        list->SetItemNewName(k, QString::fromLatin1(NameOf('g', k)));
        list->SelectRow(k);
    }
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("XDG_CONFIG_HOME", "/nonexistent-quillmark-bench-config");
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QByteArray parent = argc > 2 ? QByteArray(argv[2]) : QFile::encodeName(QDir::tempPath());
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const QByteArray only = argc > 4 ? QByteArray(argv[4]) : QByteArray();
    std::printf("%d files in one folder under %s, %d round(s)\n", count, parent.constData(), rounds);

    std::vector<double> loopBack(size_t(rounds), -1);
    std::vector<double> undo(size_t(rounds), -1);
    int round = 0;
    std::vector<Contender> contenders;
    contenders.push_back({"rename(2) loop", [&](const QByteArray& folder) {
                              const double seconds = RenameLoop(folder, count, 'f', 'g');
                              const double back = RenameLoop(folder, count, 'g', 'f');
                              loopBack[size_t(round)] = back;
                              RenameLoop(folder, count, 'f', 'g');
                              return seconds;
                          }});
    contenders.push_back({"engine run", [&](const QByteArray& folder) {
                              QuietHost host;
                              host.settings.displayWarningMessage = false;
                              host.settings.displayConfirmationMessage = false;
                              host.settings.anySelectedAffected = true;
                              host.settings.affectedCount = count;
                              const std::unique_ptr<CShellListModel> list = ListOf(folder, count);
                              CRenameRun rename(host, *list);
                              const auto start = std::chrono::steady_clock::now();
                              rename.RunRename(false, false);
                              const double seconds = Seconds(start);
                              const auto undoStart = std::chrono::steady_clock::now();
                              rename.UndoRenames();
                              const double back = Seconds(undoStart);
                              undo[size_t(round)] = back;
                              // The undo is checked here; the folder then shows the rename's own result.
                              if (CountNames(folder, 'f') != count)
                                  return -1.0;
                              RenameLoop(folder, count, 'f', 'g');
                              return seconds;
                          }});
    QByteArray names;
    for (int k = 0; k < count; ++k)
        names += NameOf('f', k) + '\n';
    QString perlRename = QStandardPaths::findExecutable(QStringLiteral("file-rename"));
    if (perlRename.isEmpty())
        perlRename = QStandardPaths::findExecutable(QStringLiteral("prename"));
    if (!perlRename.isEmpty())
        contenders.push_back({"perl rename", [&](const QByteArray& folder) {
                                  return RunPeer(perlRename, {QStringLiteral("s/^f/g/")}, folder, names);
                              }});
    const QString mmv = QStandardPaths::findExecutable(QStringLiteral("mmv"));
    if (!mmv.isEmpty())
        contenders.push_back(
            {"mmv", [&](const QByteArray& folder) {
                 return RunPeer(mmv, {QStringLiteral("f*.txt"), QStringLiteral("g#1.txt")}, folder, {});
             }});

    for (; round < rounds; ++round) {
        for (Contender& contender : contenders) {
            const bool left =
                !only.isEmpty() && !QByteArray(contender.what).contains(only) && &contender != &contenders.front();
            contender.seconds.push_back(left ? -1 : TimeInFreshFolder(contender.what, parent, count, contender.run));
        }
    }
    const std::vector<double>& loop = contenders.front().seconds;
    if (MedianAndWorst(loop).first <= 0)
        return 1;
    std::printf("%-16s %9s %9s  %-22s\n", "", "median", "worst", "the loop's: median, worst");
    const auto print = [](const char* what, const std::vector<double>& seconds, const std::vector<double>& reference) {
        const auto [median, worst] = MedianAndWorst(seconds);
        const auto [ratio, worstRatio] = MedianAndWorst(Ratios(seconds, reference));
        if (median >= 0)
            std::printf("%-16s %7.3f s %7.3f s  %5.2fx, %5.2fx\n", what, median, worst, ratio, worstRatio);
    };
    for (const Contender& contender : contenders)
        print(contender.what, contender.seconds, loop);
    if (perlRename.isEmpty())
        std::printf("%-16s skipped: not installed (apt-get install rename)\n", "perl rename");
    if (mmv.isEmpty())
        std::printf("%-16s skipped: not installed (apt-get install mmv)\n", "mmv");
    std::printf("undo, beside the loop that renames the files back:\n");
    print("loop back", loopBack, loopBack);
    print("undo", undo, loopBack);
    return 0;
}
