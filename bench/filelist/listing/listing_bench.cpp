// Lists 100,000 files in 100 folders with the mask "*.jpg" and times it beside `find -iname '*.jpg'` on
// the same tree, both with a warm cache. The listing reads no size, time or attribute that only a column
// shows; the list reads those for the rows that show them. The stored-attribute reads that leaving hidden items
// out needs are timed alone too, as the least such a listing can cost. Usage: listing_bench [tree folder]; the
// tree is made once. The program's own case is timed too: the rows go into the window's list view (shown
// offscreen) with the default sort, until the sorted first page has been painted; the same without the sort
// tells what the view costs alone.

#include "app/settings/preference_set.h"
#include "filelist/model/listing/shell_listing.h"
#include "filelist/model/shell_list_model.h"
#include "filelist/shell_list_ctrl.h"
#include "platform/file_attributes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;

// Four in five files are pictures, so the mask has something to refuse.
bool MakeTree(const QString& root)
{
    if (QFile::exists(root + QStringLiteral("/.complete")))
        return true;
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString path = root + QStringLiteral("/folder%1").arg(folder, 3, 10, QChar(u'0'));
        if (!QDir().mkpath(path))
            return false;
        for (int file = 0; file < kFilesPerFolder; ++file) {
            QFile item(path + QStringLiteral("/IMG_%1.%2").arg(file, 5, 10, QChar(u'0')).arg(file % 5 ? "jpg" : "txt"));
            if (!item.open(QIODevice::WriteOnly))
                return false;
        }
    }
    QFile done(root + QStringLiteral("/.complete"));
    return done.open(QIODevice::WriteOnly);
}

class CountingOwner : public IListingOwner {
public:
    void OnScanProgress() override { }
    void OnScanFinished() override { finished = true; }
    void ShowListingMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool finished = false;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// Processor time in milliseconds, user and system, of this process or of its finished children; on a
// loaded machine it says more than the wall clock.
double CpuMilliseconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The stored attributes of the pictures alone, read as the listing reads them (one call a file relative
// to the open folder) on one thread: what leaving hidden items out costs at the least.
double AttributeReadsMilliseconds(const QString& root)
{
    const double cpuBefore = CpuMilliseconds(RUSAGE_SELF);
    for (int folder = 0; folder < kFolders; ++folder) {
        const QByteArray path = QFile::encodeName(root + QStringLiteral("/folder%1").arg(folder, 3, 10, QChar(u'0')));
        DIR* dir = ::opendir(path.constData());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            const size_t length = std::strlen(entry->d_name);
            if (length < 4 || ::strcasecmp(entry->d_name + length - 4, ".jpg") != 0)
                continue;
            std::uint32_t attributes = 0;
            readFileAttributesAt(::dirfd(dir), QByteArray::fromRawData(entry->d_name, qsizetype(length)),
                                 S_IFREG | S_IWUSR, attributes);
        }
        ::closedir(dir);
    }
    return CpuMilliseconds(RUSAGE_SELF) - cpuBefore;
}

enum class Target { Model, View, SortedView };

// The list as the window sets it up with the default preferences: its columns, the sort on name ascending.
void SetUpLikeTheWindow(CShellListCtrl& view, bool sorted)
{
    const PreferenceSet defaults;
    view.SetupColumns(nullptr);
    view.Model().SetGroupAffected(defaults.groupAffectedFiles != 0);
    view.Model().SetLogicalSort(defaults.logicalSorting != 0);
    view.Model().SetSortFoldersWithFiles(defaults.sortFoldersWithFiles != 0);
    if (sorted)
        view.SetSortColumn(defaults.sortColumn, defaults.sortDir == 1, false, false);
    view.resize(1200, 800);
    view.show();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString root =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + QStringLiteral("/qmk_listing_bench");
    if (!MakeTree(root)) {
        std::fprintf(stderr, "cannot make the tree in %s\n", qPrintable(root));
        return 1;
    }
    constexpr int kRounds = 5;

    std::vector<double> findTimes;
    std::vector<double> findCpu;
    for (int round = 0; round <= kRounds; ++round) {
        const double cpuBefore = CpuMilliseconds(RUSAGE_CHILDREN);
        QElapsedTimer timer;
        timer.start();
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), {root, QStringLiteral("-iname"), QStringLiteral("*.jpg")});
        find.waitForFinished(-1);
        if (round > 0) {  // the first round warms the cache
            findTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            findCpu.push_back(CpuMilliseconds(RUSAGE_CHILDREN) - cpuBefore);
        }
    }

    struct Figures {
        std::vector<double> wall, cpu;
    };
    // Hidden items left out (the program's default) need each file's stored attributes; listed too, they
    // need no look at a plain file at all.
    const auto timeListing = [&](bool hidden, Target target, int& rows) {
        Figures figures;
        for (int round = 0; round <= kRounds; ++round) {
            CShellListModel model;
            std::optional<CShellListCtrl> view;
            if (target != Target::Model) {
                SetUpLikeTheWindow(view.emplace(), target == Target::SortedView);
                QCoreApplication::processEvents();
            }
            CShellListModel& list = view ? view->Model() : model;
            CountingOwner owner;
            CShellListing listing(list, &owner);
            listing.SetFilter(QStringLiteral("*.jpg"), false, false, true, true, true, hidden, {}, {}, {}, {}, {},
                              false, false, false, false, false, false);
            const double cpuBefore = CpuMilliseconds(RUSAGE_SELF);
            QElapsedTimer timer;
            timer.start();
            listing.FillAsync(PathToPidl(root));
            while (!owner.finished)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            listing.CancelFill();
            if (view) {
                QCoreApplication::sendPostedEvents();
                view->viewport()->repaint();
            }
            if (round > 0) {
                figures.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
                figures.cpu.push_back(CpuMilliseconds(RUSAGE_SELF) - cpuBefore);
            }
            rows = list.GetRowCount();
        }
        return figures;
    };
    int rows = 0;
    const Figures withoutHidden = timeListing(false, Target::Model, rows);
    const Figures withHidden = timeListing(true, Target::Model, rows);
    int viewRows = 0;
    const Figures intoView = timeListing(false, Target::View, viewRows);
    int sortedRows = 0;
    const Figures intoSortedView = timeListing(false, Target::SortedView, sortedRows);
    if (viewRows != rows || sortedRows != rows) {
        std::fprintf(stderr, "the views got %d and %d rows, the model alone %d\n", viewRows, sortedRows, rows);
        return 1;
    }

    std::vector<double> readsCpu;
    for (int round = 0; round <= kRounds; ++round) {
        const double cpu = AttributeReadsMilliseconds(root);
        if (round > 0)
            readsCpu.push_back(cpu);
    }

    std::printf("tree: %d files in %d folders, %d listed by \"*.jpg\"\n", kFolders * kFilesPerFolder, kFolders, rows);
    std::printf("                          wall median   wall best    processor best   (goal: 1.5x of find)\n");
    std::printf("find -iname '*.jpg'       %8.1f ms   %8.1f ms   %8.1f ms\n", Median(findTimes), Best(findTimes),
                Best(findCpu));
    for (const auto& [label, figures] :
         {std::pair {"listing, hidden left out", &withoutHidden}, std::pair {"listing, hidden shown    ", &withHidden},
          std::pair {"into the view, no sort   ", &intoView},
          std::pair {"into the view, sorted    ", &intoSortedView}}) {
        std::printf("%s %8.1f ms   %8.1f ms   %8.1f ms\n", label, Median(figures->wall), Best(figures->wall),
                    Best(figures->cpu));
        std::printf("  / find                  %8.2fx     %8.2fx     %8.2fx\n",
                    Median(figures->wall) / Median(findTimes), Best(figures->wall) / Best(findTimes),
                    Best(figures->cpu) / Best(findCpu));
    }
    std::printf("stored attributes alone   %8s      %8s      %8.1f ms   (one read a picture, one thread)\n", "-", "-",
                Best(readsCpu));
    std::printf("  / find                  %8s      %8s      %8.2fx\n", "", "", Best(readsCpu) / Best(findCpu));
    return 0;
}
