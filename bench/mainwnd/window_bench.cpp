// The main road through the real main window, offscreen, each figure beside its reference from the same
// run: 100,000 and 1,000,000 files listed (time to the first rows shown and to all, beside find(1) over the
// same folder, then until their stored hidden bits are read; the longest stall of the window's thread and the one at
// the end; memory with the rows listed); 100,000 listed and selected rows, a key typed into Replace (time until the
// rows in view show their new names, the longest event-loop stall while the whole preview runs, the whole preview
// beside the engine's own preview of the same rows and criteria); then 20,000 files renamed and undone through the
// window, without and with the activity log, beside a loop of rename(2) over the same names; then, at 100,000 rows, the
// longest stall of the window's thread in each command that walks every row (first sorts, selection, removal, a drop of
// 20,000 files, a large picture in the viewer, closing until the window has gone); the selection commands
// again with two threads that keep the benchmark's cores busy, as other programs would; then the six digests of
// two 1 GiB files asked by the custom column and by the Add stage's tags (the total time beside one read of the
// files for all six digests without the window, and the longest stall of the window's thread meanwhile); then, at
// 100,000 and 1,000,000 selected rows, memory listed and with names previewed, and a key into each criteria panel
// with the list at its top and at its end, quiet and with two busy threads (the time until the rows in view show
// their new names and the longest stall until the whole preview has ended); then, at 100,000 and at 1,000,000
// rows, quiet and with two busy threads, the longest stall in each command that walks every row: Ctrl+A, Ctrl+D,
// Ctrl+I, Ctrl+C of every row (with the memory it takes beside the text it copies), autosize, the attribute and
// timestamp dialogs' OK, selecting a row by name, a hand-over of a file and the preview dialog.

#include "app/core/ini_file.h"
#include "app/core/key_state.h"
#include "engine/preview/preview_host.h"
#include "engine/preview/preview_runner.h"
#include "engine/rename/key_state.h"
#include "engine/rename/rename_run.h"
#include "filelist/model/list_column.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/mount_table.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialogs/change_attributes.h"
#include "mainwnd/dialogs/change_timestamp.h"
#include "mainwnd/dialogs/preview_dlg.h"
#include "mainwnd/list_command_ids.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_status_bar.h"
#include "mainwnd/quillmark_dlg.h"
#include "metadata/digest/file_hashes.h"
#include "metadata/digest/hash_cache.h"
#include "platform/profile_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPreviewRows = 100'000;
constexpr int kRenamedFiles = 20'000;
constexpr int kKeyRounds = 3;
constexpr int kStallRows = 100'000;
constexpr int kDroppedFiles = 20'000;
constexpr double kStallReferenceMs = 50.0;

QByteArray FileName(const char* prefix, int k)
{
    char name[40];
    std::snprintf(name, sizeof name, "%sfile_%06d.txt", prefix, k);
    return name;
}

void CreateFiles(const QString& folder, int count)
{
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int k = 0; k < count; ++k)
        ::close(::open((base + FileName("", k)).constData(), O_WRONLY | O_CREAT, 0644));
}

// Serves the window's events until `condition`, asleep between them as the program's own loop is: a loop that
// spun would look to the scheduler like a processor hog and be preempted like one on a busy machine.
void ServeUntil(const std::function<bool()>& condition)
{
    QTimer wake;  // the condition may change without an event of its own
    wake.start(5);
    while (!condition())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// A window over a profile of its own that asks nothing before or after a rename.
struct Window {
    explicit Window(const QTemporaryDir& settings, bool fileProperties = false, bool logActivity = false)
        : profile(settings.filePath(QStringLiteral("profile.conf")))
    {
        const QString iniPath = settings.filePath(QStringLiteral("Quillmark.ini"));
        CINIFile ini;
        ini.SetPath(iniPath);
        ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Display Warning Message"), 0);
        ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Display Confirmation Message"), 0);
        ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Extract Windows File Properties"),
                     fileProperties ? 1 : 0);
        ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Log Activity"), logActivity ? 1 : 0);
        dialog = std::make_unique<CQuillmarkDlg>(profile, iniPath, QString());
        dialog->resize(1280, 860);
        dialog->show();
    }

    void ListAndSelect(const QString& folder)
    {
        CShellTreeCtrl& tree = dialog->FolderTree();
        tree.SelectItem(tree.SelectPath(folder));
        dialog->RefreshFileList();
        ServeUntil([this] { return !dialog->IsListingBusy() && !dialog->ListCtrl().Model().IsHiddenSweepPending(); });
        dialog->ListCtrl().Model().SelectAllRows(true);
        Settle();
    }

    // Until no preview runs and none is asked for.
    void Settle()
    {
        int quiet = 0;
        ServeUntil([&] {
            quiet = dialog->IsPreviewRunning() ? 0 : quiet + 1;
            return quiet >= 20;
        });
    }

    ProfileStore profile;
    std::unique_ptr<CQuillmarkDlg> dialog;
};

class NoKeys : public IKeyState {
public:
    bool IsKeyDown(CancelKey) override { return false; }
    bool TakeKeyPress(CancelKey) override { return false; }
    void WaitBriefly() override { }
};

// The engine's preview alone, as its own benchmark runs it: the same rows and criteria, no window.
class EngineHost : public QObject, public IPreviewHost {
public:
    EngineHost(const CShellListModel& rows, const RenameCriteria& criteriaOfWindow) : criteria(criteriaOfWindow)
    {
        std::vector<std::unique_ptr<ListItemData>> copies;
        for (int row = 0; row < rows.GetRowCount(); ++row)
            copies.push_back(std::make_unique<ListItemData>(*rows.GetRecord(row)));
        list.AppendRows(std::move(copies));
    }
    CShellListModel& List() override { return list; }
    bool IsListingInProgress() override { return false; }
    const RenameCriteria& SaveCriteria() override { return criteria; }
    bool IsSubfolderListingOn() override { return false; }
    void SetJobOptions(NewNameJob&) override { }
    void ShowColumn(int, bool) override { }
    void SetStatusMessage(const QString&) override { }
    void UpdateItemCounts() override { }
    void SetWaitCursor(bool) override { }
    void ShowExclamation(const QString&) override { }
    IKeyState& KeyState() override { return keys; }
    QObject* EventTarget() override { return this; }

    CShellListModel list;
    RenameCriteria criteria;
    NoKeys keys;
    CPreviewRunner runner {*this};
};

bool VisibleRowsStartWith(CQuillmarkDlg& dialog, QChar first)
{
    CShellListCtrl& view = dialog.ListCtrl();
    const int top = std::max(view.rowAt(0), 0);
    int bottom = view.rowAt(view.viewport()->height() - 1);
    if (bottom < 0)
        bottom = view.Model().GetRowCount() - 1;
    for (int row = top; row <= bottom; ++row) {
        if (!view.Model().GetItemNewName(row).startsWith(first))
            return false;
    }
    return true;
}

// The longest time between two turns of the event loop while it runs.
class StallWatch {
public:
    StallWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const double gap = m_sinceTick.nsecsElapsed() / 1e6;
            m_longestMs = std::max(m_longestMs, gap);
            m_lastGapMs = gap;
            m_sinceTick.start();
        });
        m_sinceTick.start();
        m_ticker.start();
    }
    double LongestMs() const { return m_longestMs; }
    // The gap that ended at the latest turn.
    double LastGapMs() const { return m_lastGapMs; }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
    double m_lastGapMs = 0;
};

double StatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    const size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, field) == 0)
            return std::stod(line.substr(length)) / 1024;
    }
    return 0;
}

double ResidentMegabytes()
{
    return StatusMegabytes("VmRSS:");
}

// The most memory resident since the last ResetPeakResident().
double PeakResidentMegabytes()
{
    return StatusMegabytes("VmHWM:");
}

void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double FindSeconds(const QString& folder)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    find.start(QStringLiteral("find"), {folder});
    find.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// Processor time of the whole process, every thread, in seconds.
double ProcessorSeconds()
{
    timespec time {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

struct ListingFigures {
    double treeMs = 0;  // selecting the folder in the tree
    double startMs = 0;  // the window's start of the listing
    double firstRowsMs = 0;
    double allRowsMs = 0;
    double allRowsProcessorS = 0;  // every thread's, until the last row has arrived
    double hiddenBitsMs = 0;  // until the rows' stored hidden bits are read, after the listing
    double longestStallMs = 0;  // while the rows arrive
    double endStallMs = 0;
    double hiddenBitsStallMs = 0;  // the longest while the bits are read
};

// A listing through the window as the path box starts it, timed until the first rows are painted and until
// the last has arrived; the end's stall is the gap of the event loop's turn in which the listing ended.
ListingFigures ListThroughWindow(Window& window, const QString& folder)
{
    ListingFigures figures;
    CQuillmarkDlg& dialog = *window.dialog;
    QElapsedTimer timer;
    timer.start();
    const double processorBefore = ProcessorSeconds();
    CShellTreeCtrl& tree = dialog.FolderTree();
    tree.SelectItem(tree.SelectPath(folder));
    figures.treeMs = timer.nsecsElapsed() / 1e6;
    dialog.RefreshFileList();
    figures.startMs = timer.nsecsElapsed() / 1e6 - figures.treeMs;
    const StallWatch stalls;
    ServeUntil([&] { return dialog.ListCtrl().Model().GetRowCount() > 0 || !dialog.IsListingBusy(); });
    QApplication::processEvents();  // the paint that shows them
    figures.firstRowsMs = timer.nsecsElapsed() / 1e6;
    ServeUntil([&] { return !dialog.IsListingBusy(); });
    figures.allRowsMs = timer.nsecsElapsed() / 1e6;
    figures.allRowsProcessorS = ProcessorSeconds() - processorBefore;
    QApplication::processEvents();  // the turn after the end records its gap
    figures.endStallMs = stalls.LastGapMs();
    figures.longestStallMs = stalls.LongestMs();
    const StallWatch sweepStalls;
    ServeUntil([&] { return !dialog.ListCtrl().Model().IsHiddenSweepPending(); });
    figures.hiddenBitsMs = timer.nsecsElapsed() / 1e6;
    figures.hiddenBitsStallMs = sweepStalls.LongestMs();
    window.Settle();
    return figures;
}

void ListingFiguresFor(int count)
{
    QTemporaryDir settings;
    QTemporaryDir files;
    CreateFiles(files.path(), count);
    const double emptyMb = ResidentMegabytes();
    double findSeconds = 1e9;
    for (int round = 0; round < 2; ++round)  // neither side meets the folder cold
        findSeconds = std::min(findSeconds, FindSeconds(files.path()));
    Window window(settings);
    const double windowMb = ResidentMegabytes();
    CShellListCtrl& list = window.dialog->ListCtrl();
    std::printf("%d files in one folder, listed through the window\n", count);
    // First as the new window sorts, then on Name and on Size, each clicked before the listing starts.
    for (const int column : {-1, int(ColName), int(ColSize)}) {
        if (column >= 0)
            list.SetSortColumn(column, true, false, false);
        const ListingFigures figures = ListThroughWindow(window, files.path());
        if (list.Model().GetRowCount() != count)
            std::printf("error: %d rows listed\n", list.Model().GetRowCount());
        std::printf("  sorted on %-6s first rows %7.1f ms, all rows %7.3f s   find %7.3f s: %.2fx\n",
                    column < 0          ? "as set"
                    : column == ColName ? "Name"
                                        : "Size",
                    figures.firstRowsMs, figures.allRowsMs / 1e3, findSeconds, figures.allRowsMs / 1e3 / findSeconds);
        std::printf("    tree %6.1f ms, start %6.1f ms, end of listing %6.1f ms, longest stall between %6.1f ms   "
                    "reference %6.1f ms\n",
                    figures.treeMs, figures.startMs, figures.endStallMs, figures.longestStallMs, 50.0);
        std::printf("    hidden bits read %7.3f s, longest stall meanwhile %6.1f ms   reference %6.1f ms\n",
                    figures.hiddenBitsMs / 1e3, figures.hiddenBitsStallMs, 50.0);
    }
    // Selecting a row by name is timed through the window's own path with the other row commands.
    std::printf("  memory: %.0f MB listed, %.0f MB the empty window, %.0f MB before it: %.0f bytes a row\n",
                ResidentMegabytes(), windowMb, emptyMb, (ResidentMegabytes() - windowMb) * 1024 * 1024 / count);
}

// Files of many sizes and modified and accessed times, so that a sort on those columns has work to do; the
// creation time cannot be set and stays close to the same second for all.
void CreateFilesWithDetails(const QString& folder, int count)
{
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int k = 0; k < count; ++k) {
        const int fd = ::open((base + FileName("", k)).constData(), O_WRONLY | O_CREAT, 0644);
        // Sparse: the sizes take no room on the disk.
        if (::ftruncate(fd, off_t(uint64_t(k) * 7919 % 1'000'003)) != 0)
            std::printf("error: no size for file %d\n", k);
        const int64_t seconds = 1'500'000'000 + int64_t(k) * 104'729 % 99'991;
        const timespec times[2] = {{seconds + 17, 0}, {seconds, 0}};
        ::futimens(fd, times);
        ::close(fd);
    }
}

// Whether the first rows stand in the sort's order by the column's value; only the first, as reading a value
// reads the row's details again.
bool RowsOrderedOn(const CShellListModel& model, int column)
{
    const auto value = [&](int row) -> int64_t {
        if (column == ColSize)
            return int64_t(model.GetItemSize(row));
        if (column == ColCreated)
            return model.GetItemCreated(row);
        return column == ColModified ? model.GetItemModified(row) : model.GetItemAccessed(row);
    };
    for (int row = 1; row < std::min(model.GetRowCount(), 10'000); ++row) {
        if (value(row - 1) > value(row))
            return false;
    }
    return true;
}

// A listing through the window sorted on each column that needs the files' details, beside find(1).
void DetailSortListingFigures(int count)
{
    QTemporaryDir settings;
    QTemporaryDir files;
    CreateFilesWithDetails(files.path(), count);
    double findSeconds = 1e9;
    for (int round = 0; round < 2; ++round)  // neither side meets the folder cold
        findSeconds = std::min(findSeconds, FindSeconds(files.path()));
    Window window(settings);
    CShellListCtrl& list = window.dialog->ListCtrl();
    std::printf("%d files in one folder, listed through the window sorted on a detail\n", count);
    // The attributes last: their sort reads every file's stored bits with the rows, as each of these once did.
    for (const int column : {int(ColSize), int(ColCreated), int(ColModified), int(ColAccessed), int(ColAttributes)}) {
        list.SetSortColumn(column, true, false, false);
        const double processorBefore = ProcessorSeconds();
        const ListingFigures figures = ListThroughWindow(window, files.path());
        const double processorSeconds = ProcessorSeconds() - processorBefore;
        if (list.Model().GetRowCount() != count)
            std::printf("error: %d rows listed\n", list.Model().GetRowCount());
        if (column != ColAttributes && !RowsOrderedOn(list.Model(), column))
            std::printf("error: the rows are not in order\n");
        const char* name = column == ColSize       ? "Size"
                           : column == ColCreated  ? "Created"
                           : column == ColModified ? "Modified"
                           : column == ColAccessed ? "Accessed"
                                                   : "Attributes";
        std::printf(
            "  sorted on %-10s all rows %7.3f s   find %7.3f s: %.2fx (reference 3.00x)   longest stall "
            "%6.1f ms, at the end %6.1f ms (reference %4.1f ms)   processor %6.3f s to the last row, %6.3f s with the "
            "hidden bits\n",
            name, figures.allRowsMs / 1e3, findSeconds, figures.allRowsMs / 1e3 / findSeconds, figures.longestStallMs,
            figures.endStallMs, kStallReferenceMs, figures.allRowsProcessorS, processorSeconds);
    }
}

struct KeyFigures {
    double visibleMs = 0;
    double longestStallMs = 0;
    double fullPreviewMs = 0;
};

// One key into Replace's search box ("f" becomes "Z"): the three figures of that preview.
KeyFigures TypeIntoReplace(Window& window)
{
    QLineEdit* search = window.dialog->Panels().Edit(kEditReplaceSearch);
    KeyFigures figures;
    QElapsedTimer sinceKey;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });
    sinceKey.start();
    sinceTick.start();
    ticker.start();
    QTest::keyClick(search, Qt::Key_F);
    ServeUntil([&] { return VisibleRowsStartWith(*window.dialog, u'Z'); });
    QApplication::processEvents();  // the paint that shows them
    figures.visibleMs = sinceKey.nsecsElapsed() / 1e6;
    ServeUntil([&] { return !window.dialog->IsPreviewRunning(); });
    figures.fullPreviewMs = sinceKey.nsecsElapsed() / 1e6;
    ticker.stop();
    const CShellListModel& model = window.dialog->ListCtrl().Model();
    if (!model.GetItemNewName(model.GetRowCount() - 1).startsWith(u'Z'))
        std::printf("error: the last row did not get its new name\n");
    // Back to no search text for the next round.
    QTest::keyClick(search, Qt::Key_Backspace);
    window.Settle();
    return figures;
}

double EnginePreviewMs(Window& window)
{
    QLineEdit* search = window.dialog->Panels().Edit(kEditReplaceSearch);
    search->setText(QStringLiteral("f"));
    window.Settle();
    EngineHost engine(window.dialog->ListCtrl().Model(), window.dialog->GetCriteria());
    double best = 1e12;
    for (int round = 0; round < kKeyRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        engine.runner.RefreshPreview();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    search->clear();
    window.Settle();
    return best;
}

// A click on a column's header, as a person sorts: the time until the click has been handled.
double SortClickMs(Window& window, int column)
{
    QHeaderView* header = window.dialog->ListCtrl().horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    return double(timer.nsecsElapsed()) / 1e6;
}

void PreviewFigures()
{
    QTemporaryDir settings;
    QTemporaryDir files;
    CreateFiles(files.path(), kPreviewRows);
    Window window(settings);
    window.ListAndSelect(files.path());
    // The listing leaves sizes and times for later: the first sort on Size reads them all.
    const double firstSizeSortMs = SortClickMs(window, ColSize);
    const double nameSortMs = SortClickMs(window, ColName);
    window.Settle();
    window.dialog->Panels().Edit(kEditReplaceWith)->setText(QStringLiteral("Z"));
    window.Settle();
    window.dialog->Panels().Edit(kEditReplaceSearch)->setFocus();

    KeyFigures worst;
    double bestFull = 1e12;
    for (int round = 0; round < kKeyRounds; ++round) {
        const KeyFigures figures = TypeIntoReplace(window);
        worst.visibleMs = std::max(worst.visibleMs, figures.visibleMs);
        worst.longestStallMs = std::max(worst.longestStallMs, figures.longestStallMs);
        bestFull = std::min(bestFull, figures.fullPreviewMs);
    }
    const double engineMs = EnginePreviewMs(window);
    std::printf("%d rows selected, %d keys into Replace\n", window.dialog->ListCtrl().Model().GetSelectedCount(),
                kKeyRounds);
    std::printf("key to new names in view   %8.1f ms (worst)   reference  100.0 ms\n", worst.visibleMs);
    std::printf("longest event-loop stall   %8.1f ms (worst)   reference   50.0 ms\n", worst.longestStallMs);
    std::printf("first sort on Size         %8.1f ms           sort on Name %6.1f ms (reference: stall 50.0 ms)\n",
                firstSizeSortMs, nameSortMs);
    std::printf("whole preview in steps     %8.1f ms (best)    engine %8.1f ms: %.2fx (reference 1.5x)\n", bestFull,
                engineMs, bestFull / engineMs);
}

double RenameLoopSeconds(const QByteArray& folder, const char* from, const char* to)
{
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kRenamedFiles; ++k) {
        if (::rename((folder + FileName(from, k)).constData(), (folder + FileName(to, k)).constData()) != 0)
            std::perror("rename");
    }
    return timer.nsecsElapsed() / 1e9;
}

// Presses Yes in the next message box, as soon as it shows.
void AnswerYesSoon()
{
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr;
        if (!yes) {
            const auto buttons = modal->findChildren<QAbstractButton*>();
            yes = buttons.isEmpty() ? nullptr : buttons.first();
        }
        if (yes)
            yes->click();
        timer->deleteLater();
    });
    timer->start();
}

void RenameFigures(bool logActivity)
{
    QTemporaryDir settings;
    QTemporaryDir files;
    CreateFiles(files.path(), kRenamedFiles);
    const QByteArray folder = QFile::encodeName(files.path()) + '/';
    // Neither side meets the names cold.
    RenameLoopSeconds(folder, "", "g");
    RenameLoopSeconds(folder, "g", "");

    Window window(settings, false, logActivity);
    window.ListAndSelect(files.path());
    window.dialog->Panels().Edit(kEditPrefix)->setText(QStringLiteral("g"));
    window.Settle();

    // The best of three rounds on each side, as other work on the machine only ever adds time.
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    bool allDone = true;
    for (int round = 0; round < kKeyRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        window.dialog->RunRename(false, false);
        best[0] = std::min(best[0], timer.nsecsElapsed() / 1e9);
        allDone = allDone && QFile::exists(QFile::decodeName(folder + FileName("g", kRenamedFiles - 1)));
        best[3] = std::min(best[3], RenameLoopSeconds(folder, "g", ""));  // back, as the undo goes
        best[1] = std::min(best[1], RenameLoopSeconds(folder, "", "g"));

        AnswerYesSoon();
        timer.start();
        window.dialog->UndoRenames();
        best[2] = std::min(best[2], timer.nsecsElapsed() / 1e9);
        allDone = allDone && QFile::exists(QFile::decodeName(folder + FileName("", kRenamedFiles - 1)));
        window.ListAndSelect(files.path());  // the undo listed the folder again
    }

    std::printf("%d files renamed through the window, activity log %s, best of %d rounds\n", kRenamedFiles,
                logActivity ? "on" : "off", kKeyRounds);
    std::printf("rename  %7.3f s   rename(2) loop %7.3f s: %.2fx (reference 2x)\n", best[0], best[1],
                best[0] / best[1]);
    std::printf("undo    %7.3f s   rename(2) loop %7.3f s: %.2fx (reference 2x)\n", best[2], best[3],
                best[2] / best[3]);
    if (!allDone)
        std::printf("error: a rename or an undo did not reach every file\n");
}

// The longest stall of the window's thread from the start of `command` until `done` holds: the command's own
// time counts, and so does every turn of the event loop that follows it until then.
double LongestStallMs(const std::function<void()>& command, const std::function<bool()>& done)
{
    QApplication::processEvents();
    const StallWatch stalls;
    QElapsedTimer own;
    own.start();
    command();
    const double ownMs = own.nsecsElapsed() / 1e6;  // a command shorter than a tick sees none
    QElapsedTimer limit;
    limit.start();
    ServeUntil([&] { return done() || limit.elapsed() > 300'000; });
    if (!done())
        std::printf("error: a command never ended\n");
    QApplication::processEvents();  // the turn after the end records its gap
    return std::max(ownMs, stalls.LongestMs());
}

// Threads that spin on the cores the process runs on for their lifetime, as two busy programs would.
class CpuHogs {
public:
    explicit CpuHogs(int count)
    {
        for (int hog = 0; hog < count; ++hog) {
            m_threads.emplace_back([this] {
                unsigned spins = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spins = spins * 1664525u + 1013904223u;
                m_sink = spins;
            });
        }
    }
    ~CpuHogs()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    CpuHogs(const CpuHogs&) = delete;
    CpuHogs& operator=(const CpuHogs&) = delete;

private:
    std::atomic<bool> m_stop {false};
    std::atomic<unsigned> m_sink {0};
    std::vector<std::thread> m_threads;
};

void PrintStall(const char* what, double ms)
{
    std::printf("  %-38s longest stall %7.1f ms   reference %5.1f ms\n", what, ms, kStallReferenceMs);
}

// A sort's new order has reached the list.
bool SortDone(CQuillmarkDlg& dialog)
{
    return !dialog.ListCtrl().Model().IsSorting();
}

// Every column's first sort: the folder is listed afresh, sorted on another column, before each.
void FirstSortStalls(const QString& folder)
{
    QTemporaryDir settings;
    Window window(settings);
    CShellListCtrl& list = window.dialog->ListCtrl();
    for (int column = 0; column < kListColumnCount; ++column) {
        list.SetSortColumn(column == ColName ? ColType : ColName, true, false, false);
        window.ListAndSelect(folder);
        const double ms = LongestStallMs([&] { list.SetSortColumn(column, true, false, true); },
                                         [&] { return SortDone(*window.dialog); });
        const QString what = QStringLiteral("first sort on %1").arg(ListColumnTitle(column));
        PrintStall(what.toUtf8().constData(), ms);
        window.Settle();
    }
}

void ItemDateStalls(const QString& folder)
{
    QTemporaryDir settings;
    Window window(settings, true);
    CShellListCtrl& list = window.dialog->ListCtrl();
    list.SetSortColumn(ColName, true, false, false);
    window.ListAndSelect(folder);
    PrintStall("first sort on Item Date, properties on",
               LongestStallMs([&] { list.SetSortColumn(ColItemDate, true, false, true); },
                              [&] { return SortDone(*window.dialog); }));
    window.Settle();
    const ListingFigures figures = ListThroughWindow(window, folder);
    PrintStall("listing sorted on Item Date", figures.longestStallMs);
}

// Closes the next modal box that shows, with its OK or accept.
void CloseNextBoxSoon()
{
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        auto* message = qobject_cast<QMessageBox*>(box);
        if (QAbstractButton* ok = message ? message->button(QMessageBox::Ok) : nullptr)
            ok->click();
        else
            box->accept();
        timer->deleteLater();
    });
    timer->start();
}

void KeyStall(Window& window, const char* what, Qt::Key key, Qt::KeyboardModifiers modifiers,
              const std::function<bool()>& done)
{
    CShellListCtrl& list = window.dialog->ListCtrl();
    if (done())
        std::printf("error: before %s, the list is as the command would leave it\n", what);
    PrintStall(what, LongestStallMs([&] { QTest::keyClick(&list, key, modifiers); }, done));
    window.Settle();
}

void DropStall(Window& window, const QString& droppedFolder)
{
    CShellListCtrl& list = window.dialog->ListCtrl();
    QList<QUrl> urls;
    for (int k = 0; k < kDroppedFiles; ++k)
        urls.push_back(QUrl::fromLocalFile(droppedFolder + u'/' + QString::fromLatin1(FileName("", k))));
    QMimeData data;
    data.setUrls(urls);
    const int before = list.Model().GetRowCount();
    // A drop reaches only the widget that accepted the drag's entry, as from a file manager.
    const QPoint at = list.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    const double ms = LongestStallMs(
        [&] {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &drop);
        },
        [&] { return !window.dialog->IsListingBusy() && list.Model().GetRowCount() >= before + kDroppedFiles; });
    if (list.Model().GetRowCount() != before + kDroppedFiles)
        std::printf("error: %d rows after the drop\n", list.Model().GetRowCount());
    PrintStall("drop of 20,000 files", ms);
    window.Settle();
}

void PictureStall(Window& window, const QString& picturePath)
{
    CQuillmarkDlg& dialog = *window.dialog;
    CShellListCtrl& list = dialog.ListCtrl();
    dialog.PostCommand(kCommandPictureViewer);
    ServeUntil([&] { return dialog.PictureViewer()->IsActive(); });
    list.Model().SelectAllRows(false);
    list.SelectByNames({QStringLiteral("photo.jpg")}, false, false, true);
    const int row = list.Model().GetNextSelectedRow(-1);
    list.Model().DeselectRow(row);
    window.Settle();
    const QRect cell = list.visualRect(list.Model().index(row, 0));
    const double ms = LongestStallMs([&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center()); },
                                     [&] { return dialog.PictureViewer()->IsLoaded(); });
    if (dialog.PictureViewer()->CurrentPath() != picturePath)
        std::printf("error: the viewer shows %s\n", qPrintable(dialog.PictureViewer()->CurrentPath()));
    PrintStall("selecting a 24-megapixel JPEG, viewer on", ms);
    dialog.PostCommand(kCommandPictureViewer);
    ServeUntil([&] { return !dialog.PictureViewer()->IsActive(); });
    window.Settle();
}

void WritePicture(const QString& path)
{
    QImage picture(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (x * y / 97) & 0xff);
    }
    picture.save(path, "JPEG", 90);
}

// Closing as a person sees it: the window's thread until the window has left the screen; what follows (the
// saves waited for, the window's end) is shown beside it, no window being on the screen to stall.
void ClosingStall(std::unique_ptr<Window>& window)
{
    QApplication::processEvents();
    QElapsedTimer clock;
    double goneMs = -1;
    QObject::connect(window->dialog->windowHandle(), &QWindow::visibleChanged, [&](bool visible) {
        if (!visible && goneMs < 0)
            goneMs = clock.nsecsElapsed() / 1e6;
    });
    clock.start();
    window->dialog->OnCancel();
    const double closedMs = clock.nsecsElapsed() / 1e6;
    window.reset();
    const double endedMs = clock.nsecsElapsed() / 1e6;
    PrintStall("closing with the rows listed", goneMs);
    std::printf("    then the close ended after %6.1f ms, the window's end after %6.1f ms more\n", closedMs - goneMs,
                endedMs - closedMs);
}

// Ctrl+A, Ctrl+D, Ctrl+A and Ctrl+I over every row; no row selected before or after.
void SelectionStalls(Window& window)
{
    CShellListModel& model = window.dialog->ListCtrl().Model();
    model.SelectAllRows(false);
    window.Settle();
    const auto all = [&] { return model.GetSelectedCount() == model.GetRowCount(); };
    const auto none = [&] { return model.GetSelectedCount() == 0; };
    KeyStall(window, "select all (Ctrl+A)", Qt::Key_A, Qt::ControlModifier, all);
    KeyStall(window, "select none (Ctrl+D)", Qt::Key_D, Qt::ControlModifier, none);
    KeyStall(window, "select all (Ctrl+A)", Qt::Key_A, Qt::ControlModifier, all);
    KeyStall(window, "invert selection (Ctrl+I)", Qt::Key_I, Qt::ControlModifier, none);
}

void StallFigures()
{
    QTemporaryDir files;
    QTemporaryDir dropped;
    CreateFiles(files.path(), kStallRows - 1);
    const QString picturePath = files.filePath(QStringLiteral("photo.jpg"));
    WritePicture(picturePath);
    CreateFiles(dropped.path(), kDroppedFiles);
    std::printf("%d rows listed: the longest stall of the window's thread in each command\n", kStallRows);
    FirstSortStalls(files.path());
    ItemDateStalls(files.path());

    QTemporaryDir settings;
    auto window = std::make_unique<Window>(settings);
    window->ListAndSelect(files.path());
    CShellListModel& model = window->dialog->ListCtrl().Model();
    SelectionStalls(*window);
    {
        std::printf("  with two threads busy on the benchmark's cores:\n");
        const CpuHogs hogs(2);
        SelectionStalls(*window);
    }
    PictureStall(*window, picturePath);
    model.SelectAllRows(false);
    window->Settle();
    KeyStall(*window, "select all again (Ctrl+A)", Qt::Key_A, Qt::ControlModifier,
             [&] { return model.GetSelectedCount() == kStallRows; });
    CloseNextBoxSoon();
    KeyStall(*window, "remove all rows (Delete)", Qt::Key_Delete, {}, [&] { return model.GetRowCount() == 0; });

    window->ListAndSelect(files.path());
    DropStall(*window, dropped.path());
    ClosingStall(window);
}

// The commands that walk every row, at 100,000 and at 1,000,000 rows, each stall beside its reference.
double CommandReferenceMs(int rows)
{
    return rows > 100'000 ? 100.0 : 50.0;
}

void PrintCommandStall(const char* what, double ms, int rows)
{
    std::printf("  %-44s longest stall %7.1f ms   reference %5.1f ms\n", what, ms, CommandReferenceMs(rows));
}

void CommandKeyStall(Window& window, int rows, const char* what, Qt::Key key, Qt::KeyboardModifiers modifiers,
                     const std::function<bool()>& done)
{
    if (done())
        std::printf("error: before %s, the list is as the command would leave it\n", what);
    CShellListCtrl& list = window.dialog->ListCtrl();
    PrintCommandStall(what, LongestStallMs([&] { QTest::keyClick(&list, key, modifiers); }, done), rows);
    window.Settle();
}

void SelectionCommandStalls(Window& window, int rows)
{
    CShellListModel& model = window.dialog->ListCtrl().Model();
    const auto all = [&] { return model.GetSelectedCount() == model.GetRowCount(); };
    const auto none = [&] { return model.GetSelectedCount() == 0; };
    model.SelectAllRows(false);
    window.Settle();
    CommandKeyStall(window, rows, "select all (Ctrl+A)", Qt::Key_A, Qt::ControlModifier, all);
    CommandKeyStall(window, rows, "select none (Ctrl+D)", Qt::Key_D, Qt::ControlModifier, none);
    CommandKeyStall(window, rows, "invert selection, none to all (Ctrl+I)", Qt::Key_I, Qt::ControlModifier, all);
    CommandKeyStall(window, rows, "invert selection, all to none (Ctrl+I)", Qt::Key_I, Qt::ControlModifier, none);
    model.SelectAllRows(true);
    window.Settle();
}

// Ctrl+D with every row's new name previewed: each row's plan goes with its selection.
void DeselectPlannedStall(Window& window, int rows)
{
    CQuillmarkDlg& dialog = *window.dialog;
    CShellListModel& model = dialog.ListCtrl().Model();
    model.SelectAllRows(true);
    dialog.Panels().Edit(kEditPrefix)->setText(QStringLiteral("g"));
    window.Settle();
    const int last = model.GetRowCount() - 1;
    if (!model.IsItemNameChanged(last))
        std::printf("error: the last row has no new name\n");
    CommandKeyStall(window, rows, "select none, names previewed (Ctrl+D)", Qt::Key_D, Qt::ControlModifier,
                    [&] { return model.GetSelectedCount() == 0; });
    if (model.IsItemNameChanged(last))
        std::printf("error: the last row kept its new name\n");
    dialog.Panels().Edit(kEditPrefix)->clear();
    model.SelectAllRows(true);
    window.Settle();
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// The peak of resident memory starts again from what is resident now.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void CopyAllStall(Window& window, int rows)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QApplication::processEvents();
    bool copied = false;
    const QMetaObject::Connection seen =
        QObject::connect(clipboard, &QClipboard::dataChanged, [&] { copied = clipboard->mimeData() != nullptr; });
    ResetPeakMemory();
    const double beforeMb = ResidentMegabytes();
    CShellListCtrl& list = window.dialog->ListCtrl();
    const double ms =
        LongestStallMs([&] { QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier); }, [&] { return copied; });
    QObject::disconnect(seen);
    const double textMb = double(clipboard->mimeData()->data(QStringLiteral("text/plain")).size()) / (1024 * 1024);
    PrintCommandStall("copy of every row (Ctrl+C)", ms, rows);
    std::printf("    memory over the copy's start: %.1f MB at its peak, %.1f MB after; the text %.1f MB\n",
                PeakMegabytes() - beforeMb, ResidentMegabytes() - beforeMb, textMb);
    clipboard->clear();
    window.Settle();
}

void AutosizeStall(Window& window, int rows)
{
    CShellListCtrl& list = window.dialog->ListCtrl();
    QHeaderView* header = list.horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column, 40);
    const auto sized = [&] { return !list.IsAutoSizing() && header->sectionSize(ColName) > 40; };
    PrintCommandStall(
        "autosize all columns (Ctrl+Alt++)",
        LongestStallMs([&] { QTest::keyClick(&list, Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier); }, sized),
        rows);
    window.Settle();
}

// The longest stall from OK in the next modal `Dialog`, once `prepare` has set it, until `done`: from the click,
// through the rest of the command and every turn of the event loop that follows until then.
template <typename Dialog>
double DialogOkStallMs(int command, Window& window, const std::function<void(Dialog&)>& prepare,
                       const std::function<bool()>& done)
{
    std::unique_ptr<StallWatch> stalls;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || stalls)
            return;
        prepare(*dialog);
        stalls = std::make_unique<StallWatch>();
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own accept, which a file dialog keeps protected
    });
    poll.start();
    window.dialog->PostCommand(command);
    QElapsedTimer limit;
    limit.start();
    ServeUntil([&] { return (stalls && done()) || limit.elapsed() > 300'000; });
    if (!done())
        std::printf("error: a dialog's OK never ended\n");
    QApplication::processEvents();  // the turn after the end records its gap
    return stalls ? stalls->LongestMs() : -1;
}

void DialogOkStalls(Window& window, int rows)
{
    CQuillmarkDlg& dialog = *window.dialog;
    const CShellListModel& model = dialog.ListCtrl().Model();
    const int last = model.GetRowCount() - 1;
    // The preview's plan has reached the first row, the last and the one in the middle.
    const auto planned = [&](const std::function<bool(int)>& changed, bool on) {
        return !dialog.IsPreviewRunning() && changed(0) == on && changed(last / 2) == on && changed(last) == on;
    };
    const auto attributes = [&](int row) { return model.IsItemAttributesChanged(row); };
    const auto times = [&](int row) { return model.IsItemTimeChanged(row); };
    for (const bool on : {true, false}) {
        PrintCommandStall(on ? "Change Attributes OK, read-only set" : "Change Attributes OK, no change",
                          DialogOkStallMs<CChangeAttributes>(
                              kCommandChangeAttributes, window,
                              [on](CChangeAttributes& box) { box.SetFlags(on ? 0x1 : 0); },
                              [&] { return planned(attributes, on); }),
                          rows);
        window.Settle();
    }
    for (const bool on : {true, false}) {
        PrintCommandStall(on ? "Change Timestamps OK, modified time fixed" : "Change Timestamps OK, no change",
                          DialogOkStallMs<CChangeTimestamp>(
                              kCommandChangeTimestamps, window,
                              [on](CChangeTimestamp& box) {
                                  box.SetModified(on ? CChangeTimestamp::kFixed : CChangeTimestamp::kNoChange,
                                                  1'600'000'000, 0, 0);
                              },
                              [&] { return planned(times, on); }),
                          rows);
        window.Settle();
    }
}

// Selecting one row by name as a start with a file's path does once the folder is listed: the last row, which
// the list then scrolls to.
void SelectByNameStalls(Window& window, int rows)
{
    CShellListCtrl& list = window.dialog->ListCtrl();
    CShellListModel& model = list.Model();
    const int last = model.GetRowCount() - 1;
    const QString name = model.GetItemName(last);
    model.SelectAllRows(false);
    list.scrollToTop();
    window.Settle();
    const double ms = LongestStallMs([&] { list.SelectByNamesInSteps({name}, false, false, true); },
                                     [&] { return !list.IsSelectingByNames(); });
    if (model.GetSelectedCount() != 1 || !model.IsRowSelected(last) || list.rowAt(0) > last
        || list.rowAt(list.viewport()->height() - 1) < last)
        std::printf("error: selecting %s by name did not select and show that row\n", qPrintable(name));
    PrintCommandStall("select one row by name, the last", ms, rows);
    model.SelectAllRows(true);
    window.Settle();
}

// A second start hands over a file's path: the folder is listed again and the row selected once the listing has
// ended; the stall is the longest from the turn that ends the listing until the row is selected.
void HandOverStall(Window& window, int rows, const QString& folder)
{
    CQuillmarkDlg& dialog = *window.dialog;
    CShellListCtrl& list = dialog.ListCtrl();
    CShellListModel& model = list.Model();
    const QString name = QString::fromLatin1(FileName("", rows - 1));
    const StallWatch listing;
    dialog.TakeHandedOverCommandLine(QStringLiteral("/here:") + folder + u'/' + name);
    ServeUntil([&] { return dialog.IsListingBusy(); });  // the listing starts from a posted command
    ServeUntil([&] { return !dialog.IsListingBusy(); });
    const double endMs = listing.LastGapMs();
    const StallWatch selecting;
    ServeUntil([&] { return !list.IsSelectingByNames(); });
    QApplication::processEvents();  // the turn after the end records its gap
    const int row = model.GetNextSelectedRow(-1);
    if (model.GetSelectedCount() != 1 || model.GetItemName(row) != name)
        std::printf("error: the hand-over selected %d rows\n", model.GetSelectedCount());
    PrintCommandStall("hand-over of a file, from the listing's end", std::max(endMs, selecting.LongestMs()), rows);
    window.ListAndSelect(folder);
}

void PreviewDialogStall(Window& window, int rows)
{
    CQuillmarkDlg& dialog = *window.dialog;
    dialog.Panels().Edit(kEditPrefix)->setText(QStringLiteral("g"));
    window.Settle();
    bool shown = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<CPreviewDlg*>(QApplication::activeModalWidget());
        if (!preview || shown)
            return;
        shown = true;
        preview->reject();
    });
    poll.start();
    PrintCommandStall("preview dialog, shown and closed",
                      LongestStallMs([&] { dialog.PostCommand(kCommandPreview); },
                                     [&] { return shown && !dialog.Renamer().IsBusy(); }),
                      rows);
    dialog.Panels().Edit(kEditPrefix)->clear();
    window.Settle();
}

// `commands` timed over `rows` listed rows, quiet, then with two threads busy on the benchmark's cores.
void QuietThenBusy(int rows, const std::function<void()>& commands)
{
    for (const bool busy : {false, true}) {
        std::printf("%d rows listed, %s: the longest stall of the window's thread in each command\n", rows,
                    busy ? "two threads busy on the benchmark's cores" : "quiet");
        std::optional<CpuHogs> hogs;
        if (busy)
            hogs.emplace(2);
        commands();
    }
}

void CommandStallsAt(int rows)
{
    QTemporaryDir files;
    CreateFiles(files.path(), rows);
    QTemporaryDir settings;
    Window window(settings);
    window.ListAndSelect(files.path());
    QuietThenBusy(rows, [&] {
        SelectionCommandStalls(window, rows);
        DeselectPlannedStall(window, rows);
        CopyAllStall(window, rows);
        AutosizeStall(window, rows);
        DialogOkStalls(window, rows);
        SelectByNameStalls(window, rows);
        HandOverStall(window, rows, files.path());
        PreviewDialogStall(window, rows);
    });
}

// A pairs file holds at most 16 MB: about 470,000 pairs of these names.
constexpr int kMostPairs = 400'000;

// Imports a pair for every row (the first kMostPairs rows of more) through the window's file dialog, then clears them:
// the longest stall of each from the dialog's OK (or the command) until every row shows what the pairs give and no
// preview runs.
void PairsStalls(Window& window, int rows, const QString& pairsPath)
{
    CQuillmarkDlg& dialog = *window.dialog;
    const CShellListModel& model = dialog.ListCtrl().Model();
    const int paired = std::min(rows, kMostPairs);
    const int last = paired - 1;
    const QString lastNew = QStringLiteral("p_") + model.GetItemName(last);
    const auto imported = [&] {
        return dialog.RenamePairs().newNames.size() == paired && !dialog.IsPreviewRunning()
               && model.GetItemNewName(last) == lastNew && model.GetItemNewName(0).startsWith(u'p');
    };
    PrintCommandStall(rows > kMostPairs ? "import 400,000 pairs, from the file's OK"
                                        : "import a pair for every row, from the file's OK",
                      DialogOkStallMs<QFileDialog>(
                          kCommandImportRenamePairs, window,
                          [&](QFileDialog& box) {
                              box.selectFile(pairsPath);
                              if (auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                                  name->setText(pairsPath);
                          },
                          imported),
                      rows);
    const QString status = dialog.StatusText(CMainStatusBar::MessagePane);
    if (!status.startsWith(QStringLiteral("导入 ")))
        std::printf("error: the status after the import reads %s\n", qPrintable(status));
    window.Settle();
    const auto cleared = [&] {
        return dialog.RenamePairs().newNames.isEmpty() && !dialog.IsPreviewRunning() && !model.IsItemNameChanged(last)
               && !model.IsItemNameChanged(0);
    };
    PrintCommandStall("clear the imported pairs",
                      LongestStallMs(
                          [&] {
                              CloseNextBoxSoon();
                              dialog.PostCommand(kCommandClearRenamePairs);
                          },
                          cleared),
                      rows);
    window.Settle();
}

// The pairs file chosen in the window's file dialog; `done` ends the wait after its OK.
double ImportPairsStallMs(Window& window, const QString& pairsPath, const std::function<bool()>& done)
{
    return DialogOkStallMs<QFileDialog>(
        kCommandImportRenamePairs, window,
        [&](QFileDialog& box) {
            box.selectFile(pairsPath);
            if (auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(pairsPath);
        },
        done);
}

// The old table of pairs let go of while a preview still holds it, and while the window holds it: cleared
// before their own preview ended, and imported again over themselves.
void PairsReplacedStalls(Window& window, int rows, const QString& pairsPath)
{
    CQuillmarkDlg& dialog = *window.dialog;
    const CShellListModel& model = dialog.ListCtrl().Model();
    const int paired = std::min(rows, kMostPairs);
    const auto read = [&] { return dialog.RenamePairs().newNames.size() == paired; };
    ImportPairsStallMs(window, pairsPath, read);
    if (!dialog.IsPreviewRunning())
        std::printf("error: the pairs' preview ended before they were cleared\n");
    PrintCommandStall("clear the pairs while their preview runs",
                      LongestStallMs(
                          [&] {
                              CloseNextBoxSoon();
                              dialog.PostCommand(kCommandClearRenamePairs);
                          },
                          [&] {
                              return dialog.RenamePairs().newNames.isEmpty() && !dialog.IsPreviewRunning()
                                     && !model.IsItemNameChanged(paired - 1) && !model.IsItemNameChanged(0);
                          }),
                      rows);
    window.Settle();
    ImportPairsStallMs(window, pairsPath, [&] { return read() && !dialog.IsPreviewRunning(); });
    window.Settle();
    dialog.SetStatusMessage(QString());
    const auto imported = [&] {
        return read() && !dialog.IsPreviewRunning()
               && dialog.StatusText(CMainStatusBar::MessagePane).startsWith(QStringLiteral("导入 "));
    };
    PrintCommandStall("import the same pairs over themselves, from the file's OK",
                      ImportPairsStallMs(window, pairsPath, imported), rows);
    window.Settle();
}

// A choice in a criteria panel's list as the person makes it.
void ChooseInPanel(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The first preview of a date prefix, on rows whose times no one has read yet: the folder is listed afresh first.
void FirstAutoDateStall(Window& window, int rows, const QString& folder)
{
    CQuillmarkDlg& dialog = *window.dialog;
    window.ListAndSelect(folder);
    const CShellListModel& model = dialog.ListCtrl().Model();
    const int last = model.GetRowCount() - 1;
    ChooseInPanel(dialog.Panels().Combo(kComboDateSource), 2);  // modified, which every file system keeps
    window.Settle();
    QComboBox* mode = dialog.Panels().Combo(kComboAutoDateMode);
    PrintCommandStall("first Auto Date preview, times not yet read",
                      LongestStallMs([&] { ChooseInPanel(mode, RenameCriteria::AutoDate::Prefix); },
                                     [&] { return !dialog.IsPreviewRunning() && model.IsItemNameChanged(last); }),
                      rows);
    ChooseInPanel(mode, RenameCriteria::AutoDate::None);
    window.Settle();
}

// `commands` timed in a window over `rows` files with a pairs file for them, quiet, then with two threads busy on the
// benchmark's cores.
void StallsWithPairsAt(
    int rows, const std::function<void(Window& window, const QString& filesPath, const QString& pairsPath)>& commands)
{
    QTemporaryDir files;
    CreateFiles(files.path(), rows);
    QTemporaryDir settings;
    const QString pairsPath = settings.filePath(QStringLiteral("pairs.txt"));
    {
        QFile pairs(pairsPath);
        if (!pairs.open(QIODevice::WriteOnly))
            std::printf("error: no pairs file\n");
        for (int k = 0; k < std::min(rows, kMostPairs); ++k)
            pairs.write(FileName("", k) + '|' + FileName("p_", k) + '\n');
    }
    Window window(settings);
    window.ListAndSelect(files.path());
    QuietThenBusy(rows, [&] { commands(window, files.path(), pairsPath); });
}

// What the other commands left to walk every row at once: the preview dialog's check of the new names, importing
// and clearing name pairs, and the first Auto Date preview.
void LeftoverStallsAt(int rows)
{
    StallsWithPairsAt(rows, [rows](Window& window, const QString& filesPath, const QString& pairsPath) {
        PreviewDialogStall(window, rows);
        PairsStalls(window, rows, pairsPath);
        FirstAutoDateStall(window, rows, filesPath);
    });
}

// Name pairs let go of while a preview or the window still holds them.
void PairsReplacedStallsAt(int rows)
{
    StallsWithPairsAt(rows, [rows](Window& window, const QString&, const QString& pairsPath) {
        PairsReplacedStalls(window, rows, pairsPath);
    });
}

const QString kSixDigests =
    QStringLiteral("<(hash:crc32) (hash:md5) (hash:sha1) (hash:sha256) (hash:keccak) (hash:sha3)>");
// The six digests' hexadecimal digits and the blanks between them.
constexpr qsizetype kSixDigestsLength = 8 + 32 + 40 + 64 + 64 + 64 + 5;

struct DigestFigures {
    double aloneSeconds = 0;
    double totalSeconds = 0;
    double longestStallMs = 0;
};

// One read of each file for all six digests without the window, then the same digests asked through it, so that
// both meet the machine as it is.
DigestFigures TimedDigests(const QStringList& paths, const std::function<void()>& ask,
                           const std::function<bool()>& done)
{
    DigestFigures figures;
    QElapsedTimer alone;
    alone.start();
    for (const QString& path : paths) {
        FileDigestMap digests;
        QString error;
        if (ComputeFileHashes(path, QString(), digests, error) != kHashOk)
            std::printf("error: %s\n", qPrintable(error));
    }
    figures.aloneSeconds = alone.nsecsElapsed() / 1e9;
    ClearHashCache();
    QElapsedTimer total;
    total.start();
    figures.longestStallMs = LongestStallMs(ask, done);
    figures.totalSeconds = total.nsecsElapsed() / 1e9;
    return figures;
}

void PrintDigestFigures(const char* what, const DigestFigures& figures)
{
    std::printf(
        "  %-20s total %6.2f s, without the window %6.2f s: %.2fx   longest stall %6.1f ms   reference %5.1f ms\n",
        what, figures.totalSeconds, figures.aloneSeconds, figures.totalSeconds / figures.aloneSeconds,
        figures.longestStallMs, kStallReferenceMs);
}

void DigestFiguresThroughWindow()
{
    QTemporaryDir files;
    QStringList paths;
    for (const char* name : {"first.bin", "second.bin"}) {
        QFile file(files.filePath(QString::fromLatin1(name)));
        // Sparse: the page cache gives the bytes, so the figures are the digests' and the window's own.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1) << 30)) {
            std::printf("error: cannot make %s\n", qPrintable(file.fileName()));
            return;
        }
        paths << file.fileName();
    }
    std::printf("six digests of two 1 GiB files through the window\n");

    QTemporaryDir settings;
    Window window(settings);
    window.ListAndSelect(files.path());
    CQuillmarkDlg& dialog = *window.dialog;
    CShellListModel& model = dialog.ListCtrl().Model();
    const auto cellsDone = [&] {
        for (int row = 0; row < model.GetRowCount(); ++row) {
            if (model.GetCellText(row, ColCustom).size() < kSixDigestsLength)
                return false;
        }
        return true;
    };
    PrintDigestFigures("custom column", TimedDigests(
                                            paths, [&] { model.SetCustomTemplate(kSixDigests); }, cellsDone));
    model.SetCustomTemplate(QString());

    const auto namesDone = [&] {
        if (dialog.IsPreviewRunning())
            return false;
        for (int row = 0; row < model.GetRowCount(); ++row) {
            if (model.GetItemNewName(row).size() < kSixDigestsLength)
                return false;
        }
        return true;
    };
    PrintDigestFigures(
        "Add stage's prefix",
        TimedDigests(
            paths, [&] { dialog.Panels().Edit(kEditPrefix)->setText(kSixDigests + QStringLiteral("-")); }, namesDone));
    dialog.Panels().Edit(kEditPrefix)->clear();
    window.Settle();
}

// One free-text field of a criteria panel, the other settings that make a key in it change every name in view,
// and the key. Filters and New Location apply their fields once the person leaves them, and Special has none.
struct PanelKey {
    const char* panel;
    int group;  // the panel's number, for its reset
    CriteriaEditId field;
    Qt::Key key;
    std::function<void(CCriteriaPanels&)> setUp;
};

std::vector<PanelKey> PanelKeys()
{
    using C = CCriteriaPanels;
    const auto text = [](C& panels, CriteriaEditId id, const char* value) {
        panels.Edit(id)->setText(QString::fromLatin1(value));
    };
    const auto choose = [](C& panels, CriteriaComboId id, int index) { panels.Combo(id)->setCurrentIndex(index); };
    return {
        {"RegEx", 1, kEditRegexMatch, Qt::Key_F, [=](C& p) { text(p, kEditRegexReplacement, "Z"); }},
        {"Name", 2, kEditFixedName, Qt::Key_Z, [=](C& p) { choose(p, kComboNameMode, RenameCriteria::Name::Fixed); }},
        {"Replace", 3, kEditReplaceSearch, Qt::Key_F, [=](C& p) { text(p, kEditReplaceWith, "Z"); }},
        {"Case", 4, kEditCaseExceptions, Qt::Key_E,
         [=](C& p) {
             choose(p, kComboCaseMode, RenameCriteria::Case::Upper);
             text(p, kEditCaseExceptions, "fil");
         }},
        {"Remove", 5, kEditRemoveCharacters, Qt::Key_F, [](C&) {}},
        {"Move/Copy", 6, kEditMoveCopySeparator, Qt::Key_Z,
         [=](C& p) {
             choose(p, kComboMoveCopyMode, RenameCriteria::MoveCopy::MoveFirst);
             text(p, kEditMoveCopyCount, "2");
             choose(p, kComboMoveCopyTarget, RenameCriteria::MoveCopy::ToEnd);
         }},
        {"Add", 7, kEditPrefix, Qt::Key_Z, [](C&) {}},
        {"Auto Date", 8, kEditDateNameSeparator, Qt::Key_Z,
         [=](C& p) { choose(p, kComboAutoDateMode, RenameCriteria::AutoDate::Prefix); }},
        {"Folder Name", 9, kEditFolderNameSeparator, Qt::Key_Z,
         [=](C& p) { choose(p, kComboFolderNameMode, RenameCriteria::FolderName::Prefix); }},
        {"Numbering", 10, kEditNumberSeparator, Qt::Key_Z,
         [=](C& p) { choose(p, kComboNumberMode, RenameCriteria::Numbering::Prefix); }},
        {"Extension", 11, kEditExtension, Qt::Key_Z,
         [=](C& p) { choose(p, kComboExtensionMode, RenameCriteria::Extension::Fixed); }},
    };
}

std::vector<QString> NewNamesInView(CQuillmarkDlg& dialog)
{
    std::vector<QString> names;
    const auto [first, last] = dialog.VisibleRows();
    for (int row = first; row >= 0 && row <= last; ++row)
        names.push_back(dialog.ListCtrl().Model().GetItemNewName(row));
    return names;
}

// Every row in view shows a new name other than the one it showed before the key.
bool EveryNameInViewChanged(CQuillmarkDlg& dialog, const std::vector<QString>& before)
{
    const auto [first, last] = dialog.VisibleRows();
    if (first < 0 || last - first + 1 != int(before.size()))
        return false;
    for (int row = first; row <= last; ++row) {
        if (dialog.ListCtrl().Model().GetItemNewName(row) == before[size_t(row - first)])
            return false;
    }
    return true;
}

// One key into the panel's field: the time until every row in view shows its new name, and the longest stall of
// the window's thread until the whole preview has ended. The key is taken back afterwards.
KeyFigures TypeIntoPanel(Window& window, const PanelKey& panel)
{
    CQuillmarkDlg& dialog = *window.dialog;
    QLineEdit* field = dialog.Panels().Edit(panel.field);
    const std::vector<QString> before = NewNamesInView(dialog);
    KeyFigures figures;
    QApplication::processEvents();
    const StallWatch stalls;
    QElapsedTimer sinceKey;
    sinceKey.start();
    QTest::keyClick(field, panel.key);
    QElapsedTimer limit;
    limit.start();
    ServeUntil([&] { return EveryNameInViewChanged(dialog, before) || limit.elapsed() > 60'000; });
    if (!EveryNameInViewChanged(dialog, before)) {
        const int first = dialog.VisibleRows().first;
        std::printf("error: row %d in view still shows %s\n", first,
                    qPrintable(dialog.ListCtrl().Model().GetItemNewName(first)));
    }
    QApplication::processEvents();  // the paint that shows them
    figures.visibleMs = sinceKey.nsecsElapsed() / 1e6;
    ServeUntil([&] { return !dialog.IsPreviewRunning(); });
    figures.fullPreviewMs = sinceKey.nsecsElapsed() / 1e6;
    QApplication::processEvents();  // the turn after the end records its gap
    figures.longestStallMs = stalls.LongestMs();
    QTest::keyClick(field, Qt::Key_Backspace);
    window.Settle();
    return figures;
}

void PrintPanelKey(const char* panel, const char* where, const char* load, const KeyFigures& figures, double reference)
{
    std::printf("  %-12s %-3s %-5s key to names in view %7.1f ms   longest stall %7.1f ms   reference %5.1f ms   "
                "whole preview %7.1f ms\n",
                panel, where, load, figures.visibleMs, figures.longestStallMs, reference, figures.fullPreviewMs);
}

void ScrollListTo(Window& window, bool end)
{
    CShellListCtrl& list = window.dialog->ListCtrl();
    if (end)
        list.scrollToBottom();
    else
        list.scrollToTop();
    QApplication::processEvents();
}

// Memory with every row listed and selected, then with a prefix typed into Add and a second key after it; Add is
// reset afterwards.
void PreviewedMemoryFigures(Window& window)
{
    CQuillmarkDlg& dialog = *window.dialog;
    const double listedMb = ResidentMegabytes();
    ResetPeakResident();
    QLineEdit* prefix = dialog.Panels().Edit(kEditPrefix);
    prefix->setFocus();
    QTest::keyClick(prefix, Qt::Key_Z);
    window.Settle();
    const double previewedMb = ResidentMegabytes();
    QTest::keyClick(prefix, Qt::Key_Y);  // every new name built again
    window.Settle();
    std::printf("  memory: %.0f MB listed, %.0f MB with names previewed, %.0f MB previewed again, %.0f MB at the "
                "peak   reference %.0f MB\n",
                listedMb, previewedMb, ResidentMegabytes(), PeakResidentMegabytes(), 375.0);
    dialog.ResetCriteriaGroup(7, true, false);
    window.Settle();
}

// The memory figures of the panels part without its keys: 100,000 rows listed and previewed in a window of their
// own, then a million in the same process, as the panels part meets them; "memory N" lists N rows alone.
void PreviewedMemoryAt(int count)
{
    QTemporaryDir settings;
    QTemporaryDir files;
    CreateFiles(files.path(), count);
    Window window(settings);
    window.ListAndSelect(files.path());
    std::printf("%d rows selected\n", window.dialog->ListCtrl().Model().GetSelectedCount());
    PreviewedMemoryFigures(window);
}

// The selection commands and Ctrl+D with every name previewed alone, at N rows, quiet and busy.
void DeselectPlannedStallsAt(int rows)
{
    QTemporaryDir files;
    CreateFiles(files.path(), rows);
    QTemporaryDir settings;
    Window window(settings);
    window.ListAndSelect(files.path());
    QuietThenBusy(rows, [&] {
        SelectionCommandStalls(window, rows);
        DeselectPlannedStall(window, rows);
    });
}

// A key into one free-text field of each criteria panel, every row selected, the list at its top and at its end,
// quiet and with two threads busy on the benchmark's cores. At a million rows, memory listed and with names
// previewed too.
void PanelFigures(int count, const QByteArray& onlyPanel = {})
{
    QTemporaryDir settings;
    QTemporaryDir files;
    CreateFiles(files.path(), count);
    Window window(settings);
    window.ListAndSelect(files.path());
    CQuillmarkDlg& dialog = *window.dialog;
    const double reference = count > 100'000 ? 100.0 : 50.0;
    std::printf("%d rows selected, a key into each criteria panel\n", dialog.ListCtrl().Model().GetSelectedCount());
    PreviewedMemoryFigures(window);
    for (const PanelKey& panel : PanelKeys()) {
        if (!onlyPanel.isEmpty() && onlyPanel != panel.panel)
            continue;
        panel.setUp(dialog.Panels());
        window.Settle();
        for (const bool end : {false, true}) {
            ScrollListTo(window, end);
            const char* where = end ? "end" : "top";
            PrintPanelKey(panel.panel, where, "quiet", TypeIntoPanel(window, panel), reference);
            const CpuHogs hogs(2);
            PrintPanelKey(panel.panel, where, "hogs", TypeIntoPanel(window, panel), reference);
        }
        ScrollListTo(window, false);
        dialog.ResetCriteriaGroup(panel.group, true, false);
        window.Settle();
    }
}

}  // namespace

// `figures` at the row count the command line names after the part, or at 100,000 and then 1,000,000 rows.
void AtRowCounts(int argc, char** argv, void (*figures)(int rows))
{
    if (argc > 2) {
        figures(std::atoi(argv[2]));
    } else {
        figures(100'000);
        figures(1'000'000);
    }
}

int main(int argc, char** argv)
{
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb under a virtual display measures the X11 path).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every folder the program would use in the home folder lives in one temporary folder.
    QTemporaryDir home;
    for (const char* name : {"QMK_CONFIG_DIR", "QMK_DATA_DIR", "QMK_DOCUMENTS_DIR", "QMK_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, folder.toUtf8());
    }
    // The folder tree sees "/" alone: a mount of the machine that does not answer never skews a figure.
    UseMountTable({{"/", "ext4", "/dev/root"}});
    QApplication application(argc, argv);
    KeyStateTracker::install();
    // "listing", "preview", "rename", "stalls", "digests", "panels", "commands" or "leftovers" runs one part alone, for
    // a profiler; "itemdate" the sort on Item Date alone, with file properties on; "memory" the panels part's memory
    // figures alone, "deselect" Ctrl+D with names previewed alone; "detailsort" listings sorted on Size and each time,
    // "pairsreplaced" name pairs cleared or imported while a preview or the window holds the old ones, which are not
    // part of a whole run. A number after a part that lists files runs it at that many rows alone.
    const QByteArray part = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (part.isEmpty() || part == "listing")
        AtRowCounts(argc, argv, ListingFiguresFor);
    if (part.isEmpty() || part == "preview")
        PreviewFigures();
    if (part.isEmpty() || part == "rename") {
        RenameFigures(false);
        RenameFigures(true);
    }
    if (part.isEmpty() || part == "stalls")
        StallFigures();
    if (part.isEmpty() || part == "digests")
        DigestFiguresThroughWindow();
    if (part.isEmpty() || part == "panels") {
        // "panels N" types at N rows alone, "panels N Name" into that panel alone.
        if (argc > 2) {
            PanelFigures(std::atoi(argv[2]), argc > 3 ? QByteArray(argv[3]) : QByteArray());
        } else {
            PanelFigures(100'000);
            PanelFigures(1'000'000);
        }
    }
    if (part.isEmpty() || part == "commands")
        AtRowCounts(argc, argv, CommandStallsAt);
    if (part == "memory")
        AtRowCounts(argc, argv, PreviewedMemoryAt);
    if (part == "deselect")
        DeselectPlannedStallsAt(argc > 2 ? std::atoi(argv[2]) : 1'000'000);
    if (part == "detailsort")
        AtRowCounts(argc, argv, DetailSortListingFigures);
    if (part.isEmpty() || part == "leftovers")
        AtRowCounts(argc, argv, LeftoverStallsAt);
    if (part == "pairsreplaced")
        AtRowCounts(argc, argv, PairsReplacedStallsAt);
    if (part == "itemdate") {
        QTemporaryDir files;
        CreateFiles(files.path(), kStallRows);
        ItemDateStalls(files.path());
    }
    return 0;
}
