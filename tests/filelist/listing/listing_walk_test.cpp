#include "listing_test_support.h"

#include "engine/text/case_mapping.h"
#include "engine/text/time_conversion.h"
#include "filelist/model/list_column.h"
#include "filelist/model/listing/item_probe.h"
#include "filelist/model/listing/listing_run.h"
#include "platform/file_attributes.h"
#include "wait_until.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <future>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using WalkTest = ListingTest;

FilterSettings Everything(bool subfolders)
{
    FilterSettings settings;
    settings.subfolders = subfolders;
    return settings;
}

TEST_F(WalkTest, LinkToAnAncestorIsListedButNeverEntered)
{
    MakeFolder("inner");
    MakeFile("inner/x.txt");
    MakeLink("inner/up", Root());
    MakeLink("self", Root());
    QStringList expected = {"inner/", "inner/up/", "inner/x.txt", "self/"};
    EXPECT_EQ(ListRoot(Everything(true)), expected);
}

TEST_F(WalkTest, BrokenLinkIsAFileOfSizeZero)
{
    MakeLink("gone.jpg", PathOf("missing.jpg"));
    FilterSettings settings = Everything(false);
    settings.extractExif = true;
    ASSERT_EQ(ListRoot(settings), QStringList {"gone.jpg"});
    EXPECT_FALSE(m_list.IsItemFolder(0));
    EXPECT_EQ(m_list.GetItemSize(0), 0u);
}

// The listing orders its rows by the keys it makes as it goes, folded as a sort of the list would fold them.
TEST_F(WalkTest, RowsArriveInTheFoldedNameOrder)
{
    const QStringList names = {QStringLiteral("sb"), QStringLiteral("ſa"), QStringLiteral("A_b"), QStringLiteral("a_Z"),
                               QStringLiteral("Éb"), QStringLiteral("éa"), QStringLiteral("Ab1")};
    for (const QString& name : names)
        MakeFile(name);
    MakeFolder("Zdir");
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return FoldCaseUnits(a) < FoldCaseUnits(b); });
    expected.prepend(QStringLiteral("Zdir"));  // folders first
    m_list.SetSortState(ColName, true);
    ListRoot(Everything(false));
    QStringList order;
    for (int row = 0; row < m_list.GetRowCount(); ++row)
        order.push_back(m_list.GetItemName(row));
    EXPECT_EQ(order, expected);
}

// An entry that goes between the folder's read and the look at it tells the look failed; one gone before the
// list reads its hidden bit counts as not hidden, as it would have been listed.
TEST(ItemFacts, EntryGoneBeforeTheLook)
{
    QTemporaryDir folder;
    const int fd = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ItemProbe probe;
    probe.nameBytes = "gone.txt";
    probe.name = QStringLiteral("gone.txt");
    ReadItemFacts(fd, probe);
    EXPECT_FALSE(probe.factsRead);
    ::close(fd);

    const ListFolderRef listFolder(new ListFolder(PathToPidl(folder.path()), {}, folder.path(), {}));
    std::vector<HiddenBitItem> items {{listFolder, "gone.txt"}, {ListFolderRef(), "gone.txt"}};
    items[1].hidden = true;
    const std::atomic<bool> notCancelled {false};
    ReadHiddenBits(items, notCancelled, true);
    EXPECT_FALSE(items[0].hidden);
    EXPECT_FALSE(items[1].hidden);
}

TEST_F(WalkTest, FifoIsListedWithoutWaitingOnIt)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("pipe.jpg")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("pipe.mp3")).constData(), 0600), 0);
    FilterSettings settings = Everything(false);
    settings.extractExif = true;
    settings.extractId3 = true;
    QStringList expected = {"pipe.jpg", "pipe.mp3"};
    EXPECT_EQ(ListRoot(settings), expected);
}

TEST_F(WalkTest, NameThatIsNotUtf8KeepsItsBytes)
{
    const QByteArray name("caf\xe9 \xff.jpg");
    const int fd = ::open((QFile::encodeName(Root()) + '/' + name).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ListRoot(Everything(false));
    ASSERT_EQ(m_list.GetRowCount(), 1);
    EXPECT_EQ(m_list.GetItemNameBytes(0), name);
    EXPECT_EQ(m_list.GetItemNativePath(0), QFile::encodeName(Root()) + '/' + name);
}

TEST_F(WalkTest, PseudoFileSystemIsNeverEntered)
{
    MakeLink("proc", QStringLiteral("/proc"));
    EXPECT_EQ(ListRoot(Everything(true)), QStringList {"proc/"});
    m_owner = FakeListingOwner();
    ASSERT_TRUE(m_listing.FillAsync(PathToPidl(QStringLiteral("/proc"))));
    WaitForFinish();
    EXPECT_EQ(m_list.GetRowCount(), 0);
}

TEST_F(WalkTest, RowsRecordWhatTheDiskSays)
{
    MakeFolder("sub");
    MakeFile("sub/data.bin", QByteArray(1234, 'x'));
    ListRoot(Everything(true));
    ASSERT_EQ(m_list.GetRowCount(), 2);
    const int fileRow = m_list.IsItemFolder(0) ? 1 : 0;
    EXPECT_EQ(m_list.GetItemName(fileRow), QStringLiteral("data.bin"));
    EXPECT_EQ(m_list.GetItemNewName(fileRow), QStringLiteral("data.bin"));
    EXPECT_EQ(m_list.GetItemSize(fileRow), 1234u);
    EXPECT_EQ(m_list.GetItemFolderPath(fileRow), PathOf("sub"));
    EXPECT_EQ(m_list.GetItemFolderName(fileRow), QStringLiteral("sub"));
    EXPECT_EQ(m_list.GetItemSubfolder(fileRow), QStringLiteral("/sub"));
    EXPECT_EQ(m_list.GetItemSubfolder(1 - fileRow), QString());
    EXPECT_NE(m_list.GetItemModified(fileRow), 0);
    EXPECT_FALSE(m_list.IsItemChanged(fileRow));
}

// A plain file's size, times and attributes are read when the list first needs them, whether or not the
// listing looked at its stored attributes to leave hidden items out.
TEST_F(WalkTest, SizeTimesAndAttributesReadLaterAreTheDisks)
{
    MakeFile("big.bin", QByteArray(1234, 'x'));
    MakeFile("small.bin", QByteArray(10, 'x'));
    const QByteArray big = QFile::encodeName(PathOf("big.bin"));
    const timespec times[2] = {{1'500'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, big.constData(), times, 0), 0);
    ASSERT_EQ(::chmod(big.constData(), 0444), 0);
    const bool stored =
        ::setxattr(QFile::encodeName(PathOf("small.bin")).constData(), "user.DOSATTRIB", "0x20", 5, 0) == 0;

    const auto rowOf = [this](const QString& name) {
        for (int row = 0; row < m_list.GetRowCount(); ++row) {
            if (m_list.GetItemName(row) == name)
                return row;
        }
        return -1;
    };
    for (const bool hidden : {false, true}) {
        FilterSettings settings;
        settings.hidden = hidden;
        MakeFile("gone.bin");
        ASSERT_EQ(ListRoot(settings), (QStringList {"big.bin", "gone.bin", "small.bin"})) << hidden;
        ASSERT_EQ(::unlink(QFile::encodeName(PathOf("gone.bin")).constData()), 0);
        const int bigRow = rowOf("big.bin");
        EXPECT_EQ(m_list.GetItemAccessed(bigRow), 1'500'000'000) << hidden;
        EXPECT_EQ(m_list.GetItemModified(bigRow), 1'600'000'000);
        EXPECT_TRUE(m_list.GetItemAttributes(bigRow) & FileAttribute::ReadOnly);
        EXPECT_EQ(m_list.GetItemSize(rowOf("gone.bin")), 0u) << "a file gone before the list looked";
        if (stored) {
            EXPECT_EQ(m_list.GetItemAttributes(rowOf("small.bin")), FileAttribute::Archive) << hidden;
        }
        m_list.SelectRow(bigRow);
        EXPECT_TRUE(m_list.GetRowsText(9).contains(QStringLiteral("\t1.21 KB\t")
                                                   + FormatFileTimeForDisplay(m_list.GetItemCreated(bigRow)) + u'\t'
                                                   + FormatFileTimeForDisplay(1'600'000'000)))
            << m_list.GetRowsText(9).toStdString();

        ListRoot(settings);
        m_list.SetSortState(ColSize, true);
        m_list.SortItems();
        EXPECT_EQ(m_list.GetItemName(0), QStringLiteral("small.bin")) << hidden;
        EXPECT_EQ(m_list.GetItemName(1), QStringLiteral("big.bin")) << hidden;
        EXPECT_EQ(m_list.GetCellText(1, ColModified), FormatFileTimeForDisplay(1'600'000'000));
    }
}

// A folder large enough to be shared out among the helper threads, where only some items need a look at
// the disk: each keeps its own hidden bit, stored or implied by a dot name, folders as well as files.
TEST_F(WalkTest, LargeFolderKeepsEveryItemsHiddenBit)
{
    QStringList shown, all;
    for (int i = 0; i < 600; ++i) {
        const QString name = QStringLiteral("%1f%2.%3")
                                 .arg(i % 11 == 5 ? "." : "")
                                 .arg(i, 3, 10, QChar(u'0'))
                                 .arg(i % 4 == 1 ? "txt" : "jpg");
        const bool folder = i % 25 == 3;
        folder ? MakeFolder(name) : MakeFile(name);
        const bool stored = i % 3 == 0;
        if (stored && ::setxattr(QFile::encodeName(PathOf(name)).constData(), "user.DOSATTRIB", "0x22", 5, 0) != 0)
            GTEST_SKIP() << "no user extended attributes here";
        if (!name.endsWith(QStringLiteral(".jpg")))
            continue;
        const QString row = folder ? name + u'/' : name;
        all.push_back(row);
        if (!stored && !name.startsWith(u'.'))
            shown.push_back(row);
    }
    all.sort();
    shown.sort();
    FilterSettings settings;
    settings.mask = QStringLiteral("*.jpg");
    EXPECT_EQ(ListRoot(settings), shown);
    settings.hidden = true;
    EXPECT_EQ(ListRoot(settings), all);
}

// Each level inserts at its own count: a level's rows come before the rows of its subfolders.
TEST_F(WalkTest, LevelRowsComeBeforeTheirSubfoldersRows)
{
    for (const char* folder : {"p", "q", "r"}) {
        MakeFolder(folder);
        MakeFile(QString::fromLatin1(folder) + "/inner.txt");
    }
    MakeFile("top1.txt");
    MakeFile("top2.txt");
    FilterSettings settings = Everything(true);
    settings.folders = false;
    ListRoot(settings);
    ASSERT_EQ(m_list.GetRowCount(), 5);
    EXPECT_EQ(m_list.GetItemSubfolder(0), QString());
    EXPECT_EQ(m_list.GetItemSubfolder(1), QString());
}

// The worker joins rows into runs of its own, up to a limit: a level too large for one run, with a chain of
// subfolders inside it, still ends as whole levels, the outer before the inner.
TEST_F(WalkTest, LevelsLargerThanARunStayWhole)
{
    MakeFolder("p/q");
    const std::vector<std::pair<QString, int>> levels = {{QString(), 16'100}, {"p/", 600}, {"p/q/", 600}};
    for (const auto& [folder, files] : levels) {
        for (int i = 0; i < files; ++i)
            MakeFile(folder + QStringLiteral("f%1").arg(i));
    }
    FilterSettings settings = Everything(true);
    settings.folders = false;
    ListRoot(settings);
    ASSERT_EQ(m_list.GetRowCount(), 16'100 + 600 + 600);
    std::vector<std::pair<QString, int>> runs;  // each subfolder text with the rows in a row that show it
    for (int row = 0; row < m_list.GetRowCount(); ++row) {
        const QString subfolder = m_list.GetItemSubfolder(row);
        if (runs.empty() || runs.back().first != subfolder)
            runs.emplace_back(subfolder, 0);
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), levels.size());
    for (size_t level = 0; level < levels.size(); ++level)
        EXPECT_EQ(runs[level].second, levels[level].second) << runs[level].first.toStdString();
    EXPECT_EQ(runs[0].first, QString());
}

// The list asks ahead for a larger table of rows; the worker readies it, and the list takes it once, only
// when it has room enough. A table nobody took, or one asked for but not readied, is gone at the worker's end.
TEST(ListingRunTable, ReadiedWhenAskedTakenOnceWithRoomEnough)
{
    ListingRun run;
    run.PrepareRowTable();
    EXPECT_EQ(run.TakeRowTable(1).capacity(), 0U);
    run.AskForRowTable(1000, 500);
    EXPECT_EQ(run.TakeRowTable(1).capacity(), 0U);
    run.PrepareRowTable();
    EXPECT_EQ(run.TakeRowTable(1001).capacity(), 0U);
    const auto table = run.TakeRowTable(1000);
    EXPECT_GE(table.capacity(), 1000U);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(run.TakeRowTable(1).capacity(), 0U);

    run.AskForRowTable(2000, 2000);
    run.PrepareRowTable();
    run.DropRowTable();
    EXPECT_EQ(run.TakeRowTable(1).capacity(), 0U);
    run.AskForRowTable(3000, 0);
    run.DropRowTable();
    run.PrepareRowTable();
    EXPECT_EQ(run.TakeRowTable(1).capacity(), 0U);
}

TEST_F(WalkTest, ProgressAtEveryFolderAndEvery500thRowOfALevel)
{
    MakeFolder("sub");
    for (int i = 0; i < 1000; ++i)
        MakeFile(QStringLiteral("f%1").arg(i));
    for (int i = 0; i < 500; ++i)
        MakeFile(QStringLiteral("sub/g%1").arg(i));
    FilterSettings settings = Everything(true);
    settings.folders = false;
    ListRoot(settings);
    EXPECT_EQ(m_list.GetRowCount(), 1500);
    // Two folders; the root's rows 500 and 1000; the subfolder counts on from the root's count when it
    // was entered, and any 500 numbers in a row hold one multiple of 500.
    EXPECT_EQ(m_owner.progressCount, 2 + 2 + 1);
}

// The listing leaves sizes for later; the first sort on Size reads them, shared among helper threads.
TEST_F(WalkTest, FirstSortOnSizeReadsEverySizeItOrdersBy)
{
    constexpr int kFiles = 600;  // enough for the helper threads to share
    for (int file = 0; file < kFiles; ++file)
        MakeFile(QStringLiteral("f%1.bin").arg(file), QByteArray((file * 7919) % kFiles, 'x'));
    ListRoot(Everything(false));
    ASSERT_EQ(m_list.GetRowCount(), kFiles);

    m_list.SetSortState(ColSize, true);
    m_list.SortItems();
    for (int row = 0; row < kFiles; ++row)
        ASSERT_EQ(m_list.GetItemSize(row), uint64_t(row)) << "row " << row;
}

// A listing that ends under a sort column orders its rows by it, subfolders' rows included, and reads the
// sizes it orders by; a sort changed while the listing ran is the one that counts at its end.
TEST_F(WalkTest, ListingEndsInTheOrderOfTheSortColumn)
{
    constexpr int kFiles = 700;  // past the first progress, where the listing below is held
    MakeFolder("sub");
    for (int file = 0; file < kFiles; ++file) {
        const int size = (file * 7919) % kFiles;
        MakeFile(QStringLiteral("%1f%2.bin").arg(file % 3 ? "" : "sub/").arg(size, 3, 10, QChar(u'0')),
                 QByteArray(size, 'x'));
    }
    FilterSettings settings = Everything(true);
    settings.folders = false;
    const auto namesInOrder = [this] {
        QStringList names;
        for (int row = 0; row < m_list.GetRowCount(); ++row)
            names.push_back(m_list.GetItemName(row));
        return names;
    };
    const auto sizesInOrder = [this] {
        std::vector<uint64_t> sizes;
        for (int row = 0; row < m_list.GetRowCount(); ++row)
            sizes.push_back(m_list.GetItemSize(row));
        return sizes;
    };

    m_list.SetSortState(ColName, false);
    ListRoot(settings);
    QStringList names = namesInOrder();
    ASSERT_EQ(names.size(), kFiles);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(names, expected);

    m_list.SetSortState(ColSize, true);
    ListRoot(settings);
    std::vector<uint64_t> sizes = sizesInOrder();
    ASSERT_EQ(sizes.size(), size_t(kFiles));
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_EQ(sizes.back(), uint64_t(kFiles - 1));

    // Held at its first progress, the listing sorts on Name; the list is then sorted on Size, descending.
    m_list.SetSortState(ColName, true);
    std::promise<void> release;
    ListingReportSeam() = [released = release.get_future().share()](ListingReport::Kind kind) {
        if (kind == ListingReport::Kind::RowMilestone)
            released.wait();
    };
    settings.ApplyTo(m_listing);
    m_owner = FakeListingOwner();
    ASSERT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
    ASSERT_TRUE(WaitUntil([this] { return m_list.GetRowCount() >= 500; }));
    m_list.SetSortState(ColSize, false);
    release.set_value();
    WaitForFinish();
    ListingReportSeam() = nullptr;
    sizes = sizesInOrder();
    ASSERT_EQ(sizes.size(), size_t(kFiles));
    EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend()));
}

// What a listing sorted on a detail is checked against: the folder's own order of its entries, with the details
// the disk gives, stably sorted by the column's value.
struct EntryDetails {
    QByteArray name;
    int64_t values[4] = {};  // size, created, modified, accessed
};

std::vector<EntryDetails> FolderOrderWithDetails(const QString& folder, const QByteArray& left)
{
    std::vector<EntryDetails> entries;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {  // NOLINT(concurrency-mt-unsafe): its own
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || name == left)
            continue;
        struct statx info { };
        EXPECT_EQ(::statx(::dirfd(dir), entry->d_name, 0, STATX_BASIC_STATS | STATX_BTIME, &info), 0);
        const bool isFolder = S_ISDIR(info.stx_mode);
        entries.push_back(
            {name,
             {isFolder ? 0 : int64_t(info.stx_size), (info.stx_mask & STATX_BTIME) ? int64_t(info.stx_btime.tv_sec) : 0,
              int64_t(info.stx_mtime.tv_sec), int64_t(info.stx_atime.tv_sec)}});
    }
    if (dir)
        ::closedir(dir);
    return entries;
}

// A listing sorted on Size or a time orders its rows by the value alone, folders among the files, ties in the
// folder's order in either direction, as the list's own sort does; names keep their bytes. The stored attribute
// bits it leaves for later are still read: a hidden file goes, a system file shows its bit.
TEST_F(WalkTest, ListingSortedOnADetailOrdersByItsValueWithTiesInFolderOrder)
{
    constexpr int kFiles = 300;  // enough for the helper threads to share
    const QByteArray root = QFile::encodeName(Root()) + '/';
    for (int file = 0; file < kFiles; ++file) {
        const QByteArray name = (file % 4 == 1 ? QByteArray("f\xff") : QByteArray("f")) + QByteArray::number(file);
        const bool folder = file % 50 == 7;
        const QByteArray path = root + name;
        if (folder) {
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        } else {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, file % 7 * 100), 0);
            ::close(fd);
        }
        const timespec times[2] = {{1'600'000'000 + file * 13 % 5, 0}, {1'500'000'000 + file * 37 % 11, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }
    const QByteArray hiddenName("f2"), systemName("f3");
    const bool stored = ::setxattr((root + hiddenName).constData(), "user.DOSATTRIB", "0x22", 5, 0) == 0
                        && ::setxattr((root + systemName).constData(), "user.DOSATTRIB", "0x24", 5, 0) == 0;
    const std::vector<EntryDetails> folderOrder = FolderOrderWithDetails(Root(), stored ? hiddenName : QByteArray());

    const auto listedNames = [this] {
        std::vector<QByteArray> names;
        for (int row = 0; row < m_list.GetRowCount(); ++row)
            names.push_back(m_list.GetItemNameBytes(row));
        return names;
    };
    const int columns[] = {ColSize, ColCreated, ColModified, ColAccessed};
    for (size_t value = 0; value < std::size(columns); ++value) {
        for (const bool ascending : {true, false}) {
            std::vector<EntryDetails> expected = folderOrder;
            std::stable_sort(expected.begin(), expected.end(), [&](const EntryDetails& a, const EntryDetails& b) {
                return ascending ? a.values[value] < b.values[value] : b.values[value] < a.values[value];
            });
            std::vector<QByteArray> expectedNames;
            for (const EntryDetails& entry : expected)
                expectedNames.push_back(entry.name);

            m_list.SetSortState(columns[value], ascending);
            ListRoot(Everything(false));
            EXPECT_EQ(listedNames(), expectedNames) << "column " << columns[value] << ", ascending " << ascending;
            m_list.SortItems();
            EXPECT_EQ(listedNames(), expectedNames) << "sorted again, column " << columns[value];
            if (!stored)
                continue;
            for (int row = 0; row < m_list.GetRowCount(); ++row) {
                if (m_list.GetItemNameBytes(row) == systemName) {
                    EXPECT_EQ(m_list.GetItemAttributes(row), FileAttribute::System | FileAttribute::Archive);
                }
            }
        }
    }
}

// A folder of several rounds of entries, with subfolders among them, sorted on Size: the helpers read one round's
// sizes while the rows of the round before are made and subfolders are entered, and every row still gets its own
// file's size.
TEST_F(WalkTest, ManyRoundsWithSubfoldersAmongThemGetEveryFilesOwnSize)
{
    const std::vector<std::pair<QString, int>> levels = {{QString(), 9'000}, {"p/", 300}, {"q/", 300}};
    MakeFolder("p");
    MakeFolder("q");
    const QByteArray root = QFile::encodeName(Root()) + '/';
    for (const auto& [folder, files] : levels) {
        for (int file = 0; file < files; ++file) {
            // The name tells the size.
            const QByteArray path = root + QFile::encodeName(folder) + QByteArray::number(file);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, file), 0);
            ::close(fd);
        }
    }
    m_list.SetSortState(ColSize, true);
    FilterSettings settings = Everything(true);
    settings.folders = false;
    ListRoot(settings);
    ASSERT_EQ(m_list.GetRowCount(), 9'000 + 300 + 300);
    int wrong = 0;
    for (int row = 0; row < m_list.GetRowCount(); ++row)
        wrong += m_list.GetItemSize(row) != m_list.GetItemNameBytes(row).toULongLong();
    EXPECT_EQ(wrong, 0);
    for (int row = 1; row < m_list.GetRowCount(); ++row)
        ASSERT_LE(m_list.GetItemSize(row - 1), m_list.GetItemSize(row)) << row;
}

TEST_F(WalkTest, SecondListingIsRefusedUntilTheFirstIsCollected)
{
    MakeFile("a.txt");
    Everything(false).ApplyTo(m_listing);
    ASSERT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
    EXPECT_FALSE(m_listing.FillAsync(PathToPidl(Root())));
    WaitForFinish();
    EXPECT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
    EXPECT_TRUE(m_listing.CancelFill());
    EXPECT_FALSE(m_listing.IsFilling());
}

TEST_F(WalkTest, SynchronousFillAddsOneNamedItemAtTheTop)
{
    MakeFile("a.txt");
    MakeFile("b.txt");
    ListRoot(Everything(false));
    FilterSettings settings = Everything(false);
    settings.files = false;  // the synchronous fill always lists files
    settings.ApplyTo(m_listing);
    MakeFile("c.txt");
    EXPECT_TRUE(m_listing.Fill(PathToPidl(Root()), false, PathOf("c.txt")));
    ASSERT_EQ(m_list.GetRowCount(), 3);
    EXPECT_EQ(m_list.GetItemName(0), QStringLiteral("c.txt"));
    EXPECT_TRUE(m_list.IsSynchronousFill());
    EXPECT_EQ(m_owner.finishedCount, 1);
}

}  // namespace

namespace {

// Types come from the MIME database by name; names that a whole-name pattern knows keep their own type
// although others share their ending.
TEST_F(WalkTest, TypesAreThoseOfTheMimeDatabase)
{
    const QStringList names = {"CMakeLists.txt", "notes.txt", "README", "readme.md", "x.tar.gz",
                               "y.gz",           "Makefile",  "page.1", "photo.JPG", "photo2.jpg"};
    for (const QString& name : names)
        MakeFile(name);
    ListRoot(FilterSettings());
    ASSERT_EQ(m_list.GetRowCount(), names.size());
    const QMimeDatabase mimeTypes;
    for (int row = 0; row < m_list.GetRowCount(); ++row) {
        const QString name = m_list.GetItemName(row);
        EXPECT_EQ(m_list.GetItemType(row), mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment())
            << name.toStdString();
    }
}

}  // namespace
