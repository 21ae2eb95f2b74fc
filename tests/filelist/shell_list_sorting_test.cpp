#include "test_rows.h"

#include "engine/text/case_mapping.h"
#include "filelist/model/list_sort_keys.h"
#include "filelist/model/row_facts_reader.h"
#include "wait_until.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <future>
#include <numeric>

#include <gtest/gtest.h>

namespace {

struct SortCase {
    const char* what;
    int column;
    bool ascending;
    bool logical;
    bool groupAffected;
    bool foldersWithFiles;
    std::vector<const char*> expected;
};

// Folders are "F..." rows; names ending in "*" have a changed new name.
CShellListModel* MakeList()
{
    auto* list = new CShellListModel;
    AddRows(*list, {{"b10.txt", false}, {"Fb", true}, {"a2.txt", false}, {"Fa", true}, {"A10.txt", false}});
    list->SetItemNewName(0, "changed-b10.txt");
    list->SetItemNewName(1, "changed-Fb");
    return list;
}

class ListSortOrder : public testing::TestWithParam<SortCase> { };

}  // namespace

TEST_P(ListSortOrder, Order)
{
    const SortCase& c = GetParam();
    std::unique_ptr<CShellListModel> list(MakeList());
    list->SetLogicalSort(c.logical);
    list->SetGroupAffected(c.groupAffected);
    list->SetSortFoldersWithFiles(c.foldersWithFiles);
    list->SetSortState(c.column, c.ascending);
    list->SortItems();
    QStringList expected;
    for (const char* name : c.expected)
        expected.push_back(QString::fromUtf8(name));
    EXPECT_EQ(RowNames(*list), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListSortOrder,
    testing::Values(
        SortCase {
            "folders first, plain", ColName, true, false, false, false, {"Fa", "Fb", "A10.txt", "a2.txt", "b10.txt"}},
        SortCase {
            "folders first, natural", ColName, true, true, false, false, {"Fa", "Fb", "a2.txt", "A10.txt", "b10.txt"}},
        SortCase {"descending reverses folders too",
                  ColName,
                  false,
                  true,
                  false,
                  false,
                  {"b10.txt", "A10.txt", "a2.txt", "Fb", "Fa"}},
        SortCase {"together", ColName, true, true, false, true, {"a2.txt", "A10.txt", "b10.txt", "Fa", "Fb"}},
        SortCase {"changed rows first", ColName, true, true, true, false, {"Fb", "b10.txt", "Fa", "a2.txt", "A10.txt"}},
        SortCase {"by new name", ColNewName, true, false, false, false, {"Fb", "Fa", "A10.txt", "a2.txt", "b10.txt"}}));

TEST(ListSorting, NumbersAreStableAndDescendingNegates)
{
    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (auto [name, size] :
         std::vector<std::pair<const char*, uint64_t>> {{"c", 30}, {"a", 10}, {"b", 30}, {"d", 0}, {"e", 10}})
        rows.push_back(MakeRow(name, false, size));
    list.AppendRows(std::move(rows));
    list.SetSortState(ColSize, true);
    list.SortItems();
    EXPECT_EQ(RowNames(list), QStringList({"d", "a", "e", "c", "b"}));
    list.SetSortState(ColSize, false);
    list.SortItems();
    EXPECT_EQ(RowNames(list), QStringList({"c", "b", "a", "e", "d"})) << "equal sizes keep their order";
}

TEST(ListSorting, ItemDatesWithoutDateSortTogether)
{
    struct Dates : IItemDateSource {
        bool ReadItemDateText(const QString& path, QString& text) override
        {
            text = path.endsWith("1") ? "2020-01-01 00:00:00" : path.endsWith("2") ? "2019-01-01 00:00:00" : "";
            return !text.isEmpty();
        }
    } dates;
    CShellListModel list;
    list.SetItemDateSource(&dates);
    list.SetExtractionSwitches(true, false);
    AddRows(list, {{"none-a", false}, {"d1", false}, {"none-b", false}, {"d2", false}});
    list.SetSortState(ColItemDate, true);
    list.SortItems();
    EXPECT_EQ(RowNames(list), QStringList({"d2", "d1", "none-a", "none-b"}));
}

// Item Dates are wall-clock dates: they sort by their fields alike on both sides of a daylight-saving change,
// the hour that the autumn change repeats included.
TEST(ListSorting, ItemDatesSortByWallClockAcrossDaylightSaving)
{
    struct Dates : IItemDateSource {
        bool ReadItemDateText(const QString& path, QString& text) override
        {
            text = path.section(u'/', -1).replace(u'_', u' ').replace(u'.', u':');
            return true;
        }
    } dates;
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    CShellListModel list;
    list.SetItemDateSource(&dates);
    list.SetExtractionSwitches(true, false);
    const QStringList ordered = {"2021-03-28_01.59.59", "2021-03-28_03.00.00", "2021-03-28_03.30.00",
                                 "2021-10-31_01.59.00", "2021-10-31_02.15.00", "2021-10-31_02.45.00",
                                 "2021-10-31_03.00.00", "2021-10-31_03.30.00"};
    for (const int i : {5, 2, 7, 0, 4, 6, 1, 3})
        AddRows(list, {{ordered[i], false}});
    list.SetSortState(ColItemDate, true);
    list.SortItems();
    EXPECT_EQ(RowNames(list), ordered);
    list.SetSortState(ColItemDate, false);
    list.SortItems();
    QStringList reversed(ordered.rbegin(), ordered.rend());
    EXPECT_EQ(RowNames(list), reversed);

    // The repeated hour as moments: 02:45 summer time comes half an hour before 02:15 winter time, yet sorts
    // after it, as its wall clock does.
    constexpr qint64 kChangeBack = 1635642000;  // 2021-10-31 01:00 UTC, 03:00 summer time back to 02:00
    ListSortKeys keys(ListSortSettings {ColItemDate, true});
    for (const qint64 seconds : {kChangeBack - 900, kChangeBack + 900, kChangeBack - 3600})
        keys.AppendDate(QDateTime::fromSecsSinceEpoch(seconds));
    keys.AppendDate(QDateTime());
    keys.FormKeys();
    EXPECT_EQ(keys.SortedOrder(), (std::vector<int> {2, 1, 0, 3}));
    qputenv("TZ", "UTC");
    tzset();
}

TEST(ListSorting, StatusSortsByExactText)
{
    CShellListModel list;
    AddRows(list, {{"x", false}, {"y", false}, {"z", false}});
    list.SetItemStatus(0, 0, "b");
    list.SetItemStatus(1, 0, "B");
    list.SetItemStatus(2, 0, "a");
    list.SetSortState(ColStatus, true);
    list.SortItems();
    EXPECT_EQ(RowNames(list), QStringList({"y", "z", "x"}));
}

TEST(ListSorting, ShuffleIsAPermutationThatKeepsSelection)
{
    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int i = 0; i < 500; ++i)
        rows.push_back(MakeRow(QString::number(i)));
    list.AppendRows(std::move(rows));
    list.SelectRow(7);
    list.SelectRow(300);
    list.ShuffleRows();
    const QStringList names = RowNames(list);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 500);
    EXPECT_NE(names.front() + names[1] + names[2], "012") << "500 rows staying in place is no shuffle";
    EXPECT_EQ(list.GetSelectedCount(), 2);
    QStringList selected;
    for (int row : list.GetSelectedRows())
        selected.push_back(list.GetItemName(row));
    selected.sort();
    EXPECT_EQ(selected, QStringList({"300", "7"}));
}

// Enough rows for the order to be worked out on the sorter's thread; a second sort asked before the first one's
// answer is back is the one that lands, a later one lands too, and the selection goes with the rows.
TEST(ListSorting, ManyRowsAreOrderedAsideAndTheLatestSortLands)
{
    constexpr int kRows = 5'000;
    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(MakeRow(QStringLiteral("n%1").arg((i * 7'919) % kRows, 5, 10, QLatin1Char('0'))));
    list.AppendRows(std::move(rows));
    const int chosen = 1'234;
    const QString chosenName = list.GetItemName(chosen);
    list.SelectRow(chosen);

    list.SetSortState(ColName, true);
    list.SortItems();
    EXPECT_TRUE(list.IsSorting()) << "so many rows are ordered on a thread";
    list.SetSortState(ColName, false);
    list.SortItems();
    ASSERT_TRUE(WaitUntil([&] { return !list.IsSorting(); }));

    const QStringList names = RowNames(list);
    EXPECT_EQ(names.front(), QStringLiteral("n04999"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), std::greater<>())) << "descending, the latest sort";
    ASSERT_EQ(list.GetSelectedRows().size(), 1u);
    EXPECT_EQ(list.GetItemName(list.GetSelectedRows().front()), chosenName);

    // Once more, to the sorter's thread that the first sorts started.
    list.SetSortState(ColName, true);
    list.SortItems();
    ASSERT_TRUE(WaitUntil([&] { return !list.IsSorting(); }));
    EXPECT_EQ(list.GetItemName(0), QStringLiteral("n00000"));
    EXPECT_EQ(list.GetItemName(kRows - 1), QStringLiteral("n04999"));
    ASSERT_EQ(list.GetSelectedRows().size(), 1u);
    EXPECT_EQ(list.GetItemName(list.GetSelectedRows().front()), chosenName);
}

// Sizes a listing left unread are read on the reader's thread when a sort needs them, and the answers it hands back
// order every row, equal sizes in list order.
TEST(ListSorting, FirstSortOnUnreadSizesReadsThemAsideAndOrdersEveryRow)
{
    constexpr int kFiles = 2'500;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int file = 0; file < kFiles; ++file) {
        const QString name = QStringLiteral("f%1").arg(file, 4, 10, QLatin1Char('0'));
        QFile content(folder.filePath(name));
        ASSERT_TRUE(content.open(QIODevice::WriteOnly) && content.resize((file * 37) % 101));
        auto record = std::make_unique<ListItemData>();
        record->SetFolder(PathToPidl(folder.path()), folder.path());
        record->SetName(name);
        record->factsPending = true;
        rows.push_back(std::move(record));
    }
    CShellListModel list;
    list.AppendRows(std::move(rows));

    list.SetSortState(ColSize, true);
    list.SortItems();
    EXPECT_TRUE(list.IsSorting()) << "the sizes are read aside";
    ASSERT_TRUE(WaitUntil([&] { return !list.IsSorting(); }));

    std::vector<int> files(kFiles);
    std::iota(files.begin(), files.end(), 0);
    std::stable_sort(files.begin(), files.end(), [](int a, int b) { return (a * 37) % 101 < (b * 37) % 101; });
    for (int row = 0; row < kFiles; ++row) {
        ASSERT_EQ(list.GetItemName(row), QStringLiteral("f%1").arg(files[size_t(row)], 4, 10, QLatin1Char('0')))
            << "row " << row;
        ASSERT_EQ(list.GetItemSize(row), uint64_t((files[size_t(row)] * 37) % 101));
    }
}

// Names that sort differently by code unit and folded, beyond ASCII too: "ſ" folds to "s", "É" to "é".
TEST(ListSortFolded, NameOrderIsTheFoldedTextsOrder)
{
    const QStringList names = {QStringLiteral("sb"), QStringLiteral("ſa"), QStringLiteral("A_b"), QStringLiteral("a_Z"),
                               QStringLiteral("Éb"), QStringLiteral("éa"), QStringLiteral("ab"),  QStringLiteral("Ab1"),
                               QStringLiteral("Z"),  QStringLiteral("z0")};
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return FoldCaseUnits(a) < FoldCaseUnits(b); });
    for (const bool ascending : {true, false}) {
        CShellListModel list;
        std::vector<std::pair<QString, bool>> rows;
        for (const QString& name : names)
            rows.emplace_back(name, false);
        AddRows(list, rows);
        list.SetSortState(ColName, ascending);
        list.SortItems();
        QStringList order = expected;
        if (!ascending)
            std::reverse(order.begin(), order.end());
        EXPECT_EQ(RowNames(list), order) << ascending;
    }
}

// A large list is sorted in parts on several threads: the order is the one a single sort gives, rows of equal
// keys included, for any number of parts.
TEST(ListSortFolded, SortInPartsKeepsTheOrderOfOneSort)
{
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int row = 0; row < 120'001; ++row) {
        // Few distinct names, so many rows tie; their cases differ.
        const int key = (row * 7919) % 997;
        rows.push_back(MakeRow((row % 2 ? QStringLiteral("Name%1") : QStringLiteral("name%1")).arg(key), row % 5 == 0));
    }
    for (const bool ascending : {true, false}) {
        ListSortKeys keys(ListSortSettings {ColName, ascending});
        keys.InsertRecordKeys(0, rows);
        const std::vector<int> single = keys.SortedOrder();
        for (const unsigned threads : {2u, 3u, 4u})
            EXPECT_EQ(keys.SortedOrder(threads), single) << threads << ascending;
    }
}

// Number keys order their rows as a stable comparison sort does, in either direction: keys that differ in any of
// their bytes, or in none, negative times before positive ones, ties in row order.
TEST(ListSortNumbers, OrderIsTheStableSortOfTheKeys)
{
    std::vector<std::unique_ptr<ListItemData>> rows;
    uint64_t mixed = 0x9e3779b97f4a7c15;
    for (int row = 0; row < 3'000; ++row) {
        mixed = mixed * 6364136223846793005 + 1442695040888963407;
        auto record = MakeRow(QString::number(row));
        // A few values tie often; the rest spread over all eight bytes, the sign bit included.
        record->size = row % 3 == 0 ? uint64_t(row % 7) : mixed >> (row % 64);
        record->modified = row % 3 == 0 ? int64_t(row % 5) - 2 : int64_t(mixed) >> (row % 64);
        rows.push_back(std::move(record));
    }
    for (const int column : {int(ColSize), int(ColModified)}) {
        for (const bool ascending : {true, false}) {
            ListSortKeys keys(ListSortSettings {column, ascending});
            keys.InsertRecordKeys(0, rows);
            std::vector<int> expected(rows.size());
            std::iota(expected.begin(), expected.end(), 0);
            const auto value = [&](int row) -> __int128 {
                return column == ColSize ? __int128(rows[size_t(row)]->size) : __int128(rows[size_t(row)]->modified);
            };
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int a, int b) { return ascending ? value(a) < value(b) : value(b) < value(a); });
            EXPECT_EQ(keys.SortedOrder(), expected) << column << ascending;
        }
    }
}

// The reader runs behind every other thread and so frees no large block there: the copies' storage comes back,
// emptied, to the caller, who frees it on its own thread.
TEST(RowFactsReader, CopiesComeBackEmptiedForTheCallerToFree)
{
    struct NoDates : IItemDateSource {
        bool ReadItemDateText(const QString&, QString&) override { return false; }
    } dates;
    for (const bool readDates : {false, true}) {
        SCOPED_TRACE(readDates ? "Item Dates" : "facts");
        std::vector<ListItemData> items;
        for (int k = 0; k < 3'000; ++k)
            items.push_back(*MakeRow(QStringLiteral("f%1").arg(k)));
        const ListItemData* storage = items.data();
        struct Answer {
            size_t answers = 0;
            std::vector<ListItemData> spent;
        };
        std::promise<Answer> answered;
        RowFactsReader reader;
        if (readDates) {
            reader.StartItemDates(std::move(items), dates,
                                  [&](std::vector<ItemDateAnswer> answers, std::vector<ListItemData> spent) {
                                      answered.set_value({answers.size(), std::move(spent)});
                                  });
        } else {
            reader.Start(std::move(items), [&](std::vector<ItemProbe> probes, std::vector<ListItemData> spent) {
                answered.set_value({probes.size(), std::move(spent)});
            });
        }
        std::future<Answer> answer = answered.get_future();
        ASSERT_EQ(answer.wait_for(std::chrono::minutes(1)), std::future_status::ready);
        const Answer got = answer.get();
        EXPECT_EQ(got.answers, 3'000u);
        EXPECT_TRUE(got.spent.empty()) << "the copies are gone";
        EXPECT_EQ(got.spent.data(), storage) << "their storage is the caller's to free";
    }
}

// The keys decide most comparisons by a few folded characters after the part all names share; the order must
// be the one a plain comparison of the folded names gives, ties in list order, in one part and in several.
TEST(ListSorting, NamesSortAsTheirFoldedTextsWhateverTheyShare)
{
    const std::vector<std::vector<QString>> tables = {
        {"photo_0002.JPG", "Photo_0001.jpg", "photo_0002.jpg", "photo_00010.jpg", "photo_0001", "PHOTO_0001.jpg",
         "photo_"},
        {"same-start-and-long-middle-b", "SAME-START-AND-LONG-MIDDLE-a", "same-start-and-long-middle-",
         "same-start-and-long-middle-ab"},
        {"b", "B", "a", "", "ä", "Ä", "aa"},
    };
    std::vector<QString> many;
    for (int k = 0; k < 120'000; ++k)
        many.push_back((k % 3 ? QString() : QStringLiteral("X"))
                       + QStringLiteral("file_%1.txt").arg((k * 7919) % 150'000, 6, 10, QChar(u'0')));
    std::vector<std::vector<QString>> all = tables;
    all.push_back(many);
    for (const std::vector<QString>& names : all) {
        for (const bool ascending : {true, false}) {
            ListSortSettings settings;
            settings.column = ColName;
            settings.ascending = ascending;
            ListSortKeys keys(settings);
            for (const QString& name : names)
                keys.AppendRecordFields(*MakeRow(name));
            keys.FormKeys();
            std::vector<QString> folded;
            for (const QString& name : names)
                folded.push_back(FoldCaseUnits(name));
            std::vector<int> expected(names.size());
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int order = folded[size_t(a)].compare(folded[size_t(b)]);
                return ascending ? order < 0 : order > 0;
            });
            for (const unsigned threads : {1u, 4u})
                ASSERT_EQ(keys.SortedOrder(threads), expected) << names.front().toStdString() << ", " << threads;
        }
    }
}
