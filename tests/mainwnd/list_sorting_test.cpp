// Sorting a list too large to read its facts while the window waits, through the real window.

#include "main_window_fixture.h"

#include "filelist/model/list_column.h"
#include "filelist/model/property_item_date_source.h"
#include "filelist/shell_list_ctrl.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

// Enough rows that the list reads their facts on a thread of its own.
constexpr int kFiles = 2'100;
constexpr time_t kFirstTime = 1'500'000'000;

// Sizes and times are permutations of the row numbers, each in another order than the names.
int SizeOf(int file)
{
    return (file * 37) % kFiles;
}

int MinuteOf(int file)
{
    return (file * 53) % kFiles;
}

QString NameOf(int file)
{
    return QStringLiteral("f_%1.bin").arg(file, 4, 10, QLatin1Char('0'));
}

// The files' own Item Dates, but a read aside that starts while the helper is held waits until it is let go,
// as on a disk that stopped answering. The window's own reads (the cells it shows) pass.
class HeldItemDates : public IItemDateSource {
public:
    bool ReadItemDateText(const QString& path, QString& text) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            std::unique_lock lock(m_mutex);
            if (m_holding) {
                ++m_held;
                m_letGo.wait(lock, [this] { return m_released; });
            }
        }
        return PropertyItemDateSource().ReadItemDateText(path, text);
    }
    void Hold(bool holding)
    {
        const std::lock_guard lock(m_mutex);
        m_holding = holding;
    }
    int HeldReads()
    {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }
    void LetGo()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_letGo.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_letGo;
    bool m_holding = false;
    bool m_released = false;
    int m_held = 0;
};

}  // namespace

class ListSortingTest : public MainWindowTest {
protected:
    void CreateFiles()
    {
        for (int file = 0; file < kFiles; ++file) {
            QFile out(FilePath(NameOf(file)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(SizeOf(file), 'x'));
            out.close();
            const timespec times[2] = {{kFirstTime, 0}, {kFirstTime + 60 * time_t(MinuteOf(file)), 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(out.fileName()).constData(), times, 0), 0);
        }
    }

    CShellListModel& Model() { return m_window->ListCtrl().Model(); }

    void SortOn(int column, bool ascending = true)
    {
        m_window->ListCtrl().SetSortColumn(column, ascending, false, true);
    }

    void SortAndWait(int column, bool ascending = true)
    {
        SortOn(column, ascending);
        ASSERT_TRUE(WaitUntil([&] { return !Model().IsSorting(); }));
    }

    // Listed by name, every row's facts read.
    void ListWithFactsRead()
    {
        CreateWindow();
        m_window->ListCtrl().SetSortColumn(ColName, true, false, false);
        ListFiles();
        ASSERT_EQ(Model().GetRowCount(), kFiles);
        SortAndWait(ColSize);
        SortAndWait(ColName);
    }

    QStringList OrderedNames()
    {
        QStringList names;
        for (int row = 0; row < Model().GetRowCount(); ++row)
            names << Model().GetItemName(row);
        return names;
    }

    // The files whose number passes, ordered by key from their name order: equal keys keep it.
    static QStringList NamesBy(int (*key)(int), bool (*kept)(int), bool ascending = true)
    {
        std::vector<int> files;
        for (int file = 0; file < kFiles; ++file) {
            if (kept(file))
                files.push_back(file);
        }
        std::stable_sort(files.begin(), files.end(),
                         [key, ascending](int a, int b) { return ascending ? key(a) < key(b) : key(b) < key(a); });
        QStringList names;
        for (const int file : files)
            names << NameOf(file);
        return names;
    }
};

// The first sort on a column of facts or Item Dates the listing left unread orders every row by them, and a removal of
// rows while they are read leaves the rest ordered, never a freed row touched.
TEST_F(ListSortingTest, FirstSortOnUnreadValuesOrdersEveryRow)
{
    struct Case {
        const char* name;
        int column;
        int (*key)(int);
        bool removeOdd;  // the odd files are removed right after the sort starts
        bool properties = false;  // file properties on: a text file's Item Date is its modified time
    };
    const Case cases[] = {
        {"Size", ColSize, SizeOf, false},
        {"Modified", ColModified, MinuteOf, false},
        {"Size, rows removed meanwhile", ColSize, SizeOf, true},
        {"Item Date", ColItemDate, MinuteOf, false, true},
        {"Item Date, rows removed meanwhile", ColItemDate, MinuteOf, true, true},
    };
    CreateFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePreference(QStringLiteral("Extract Windows File Properties"), c.properties ? 1 : 0);
        CreateWindow();
        m_window->ListCtrl().SetSortColumn(ColName, true, false, false);
        ListFiles();
        ASSERT_EQ(Model().GetRowCount(), kFiles);

        m_window->ListCtrl().SetSortColumn(c.column, true, false, true);
        ASSERT_TRUE(Model().IsSorting()) << "the values are read aside";
        if (c.removeOdd) {
            for (int row = 0; row < Model().GetRowCount(); ++row) {
                if (Model().GetItemName(row).mid(2, 4).toInt() % 2 == 1)
                    Model().SelectRow(row);
            }
            AnswerNextMessageBox(0);
            QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Delete);
        }
        ASSERT_TRUE(WaitUntil([&] { return !Model().IsSorting(); }));
        const auto all = [](int) { return true; };
        const auto even = [](int file) { return file % 2 == 0; };
        EXPECT_EQ(OrderedNames(), NamesBy(c.key, c.removeOdd ? +even : +all));
        CloseWindow();
    }
}

// Many rows are ordered on a thread: each column gives the order of its keys, rows with equal keys keep their order,
// and the selected rows and the current row stay with their files.
TEST_F(ListSortingTest, SortOnThreadOrdersEveryColumnAndKeepsSelection)
{
    struct Case {
        const char* name;
        int column;
        bool ascending;
        int (*key)(int);
    };
    const Case cases[] = {
        {"Size", ColSize, true, SizeOf},
        {"Modified, descending", ColModified, false, MinuteOf},
        {"Name, descending", ColName, false, [](int file) { return file; }},
        {"Custom: one text, the name order stays", ColCustom, true, [](int) { return 0; }},
        {"Status: no text, the name order stays", ColStatus, false, [](int) { return 0; }},
    };
    const auto all = [](int) { return true; };
    const auto fifth = [](int file) { return file % 5 == 0; };
    const QString current = NameOf(7);
    CreateFiles();
    ListWithFactsRead();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SortAndWait(ColName);
        Model().SelectAllRows(false);
        for (int row = 0; row < kFiles; ++row) {
            if (row % 5 == 0)
                Model().SelectRow(row);
        }
        m_window->ListCtrl().SetFocusRow(7);

        SortOn(c.column, c.ascending);
        ASSERT_TRUE(Model().IsSorting()) << "the rows are ordered on a thread";
        ASSERT_TRUE(WaitUntil([&] { return !Model().IsSorting(); }));
        EXPECT_EQ(OrderedNames(), NamesBy(c.key, +all, c.ascending));
        QStringList selected;
        for (const int row : Model().GetSelectedRows())
            selected << Model().GetItemName(row);
        selected.sort();
        EXPECT_EQ(selected, NamesBy([](int file) { return file; }, +fifth));
        EXPECT_EQ(Model().GetItemName(m_window->ListCtrl().GetFocusRow()), current);
    }
}

// An order from the thread lands only where it still fits: a newer sort takes over, and rows removed or listed
// again meanwhile are ordered as the list then holds them.
TEST_F(ListSortingTest, OrderFromThreadGivesWayToLaterChanges)
{
    struct Case {
        const char* name;
        int first;  // the column of the sort whose order is on its way
        std::function<void()> meanwhile;
        bool removeOdd;
    };
    const Case cases[] = {
        {"a newer sort", ColSize, [this] { SortOn(ColModified); }, false},
        // What the Delete command does once it is confirmed, before the order arrives.
        {"rows removed", ColModified,
         [this] {
             for (int row = 0; row < Model().GetRowCount(); ++row) {
                 if (Model().GetItemName(row).mid(2, 4).toInt() % 2 == 1)
                     Model().SelectRow(row);
             }
             Model().RemoveSelectedRows();
         },
         true},
        {"listed again", ColModified, [this] { m_window->RefreshFileList(); }, false},
    };
    CreateFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWithFactsRead();
        SortOn(c.first);
        ASSERT_TRUE(Model().IsSorting());
        c.meanwhile();
        ASSERT_TRUE(WaitUntil([&] { return !Model().IsSorting() && !m_window->IsListingBusy(); }));
        const auto all = [](int) { return true; };
        const auto even = [](int file) { return file % 2 == 0; };
        EXPECT_EQ(OrderedNames(), NamesBy(MinuteOf, c.removeOdd ? +even : +all));
        CloseWindow();
    }
}

// A read of Item Dates whose helper waits on the disk holds up no sort of the rows that replaced them: the folder
// listed again meanwhile is read and ordered while the first read still waits.
TEST_F(ListSortingTest, ItemDateSortEndsWhileAReadOfGoneRowsWaits)
{
    CreateFiles();
    WritePreference(QStringLiteral("Extract Windows File Properties"), 1);
    CreateWindow();
    HeldItemDates dates;
    Model().SetItemDateSource(&dates);
    m_window->ListCtrl().SetSortColumn(ColName, true, false, false);
    ListFiles();
    ASSERT_EQ(Model().GetRowCount(), kFiles);

    dates.Hold(true);
    SortOn(ColItemDate);
    ASSERT_TRUE(WaitUntil([&] { return dates.HeldReads() > 0; }));
    dates.Hold(false);  // reads from now on pass; the first read's stay held
    m_window->RefreshFileList();
    const bool sorted = WaitUntil([&] { return !Model().IsSorting() && !m_window->IsListingBusy(); });
    const QStringList names = OrderedNames();
    dates.LetGo();
    ASSERT_TRUE(sorted) << "the sort waited for the read of the rows listed before";
    EXPECT_EQ(names, NamesBy(MinuteOf, [](int) { return true; }));
    CloseWindow();
}
