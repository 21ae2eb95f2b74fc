#include "main_window_fixture.h"
#include "modal_driver.h"

#include "engine/rename_criteria.h"
#include "filelist/model/list_column.h"
#include "filelist/model/list_item_data.h"
#include "filelist/shell_list_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_status_bar.h"
#include "platform/fileops/system_error_text.h"
#include "ui/dialog_status.h"
#include "ui/separator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace {

// The files listed and selected, with the prefix "新-" previewed and no question before a rename.
class RenameThroughWindow : public MainWindowTest {
protected:
    void PreviewPrefixFor(const QStringList& files)
    {
        WritePreference(QStringLiteral("Display Warning Message"), 0);
        WritePreference(QStringLiteral("Display Confirmation Message"), 0);
        for (const QString& file : files)
            CreateFile(file);
        CreateWindow();
        ListFiles();
        SelectAllRows();
        m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
        ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    }

    // b.txt, c.txt and d.txt listed by name, with c.txt alone selected.
    void ListThreeFilesSelectingTheMiddle()
    {
        WritePreference(QStringLiteral("Display Warning Message"), 0);
        WritePreference(QStringLiteral("Display Confirmation Message"), 0);
        for (const char* name : {"b.txt", "c.txt", "d.txt"})
            CreateFile(QString::fromUtf8(name));
        CreateWindow();
        m_window->ListCtrl().SetSortColumn(ColName, true, false, false);
        ListFiles();
        m_window->ListCtrl().Model().SelectAllRows(false);
        m_window->ListCtrl().Model().SelectRow(1);
    }

    // The selected middle file gets a prefix.
    void RenameTheMiddleWithAPrefix()
    {
        m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
        ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
        m_window->RunRename(false, false);
        ASSERT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("新-c.txt"))));
    }

    // Sorted again, the renamed row goes last.
    void SortOnNameWithTheRenamedLast()
    {
        CShellListModel& model = m_window->ListCtrl().Model();
        m_window->ListCtrl().SetSortColumn(ColName, true, false, true);
        ASSERT_TRUE(WaitUntil([&model] { return !model.IsSorting(); }));
        ASSERT_EQ(RowNames(),
                  (QStringList {QStringLiteral("b.txt"), QStringLiteral("d.txt"), QStringLiteral("新-c.txt")}));
    }
};

// The rows as the window shows them: names in list order, each with whether it is selected.
QStringList ShownRows(CQuillmarkDlg& window)
{
    const CShellListModel& model = window.ListCtrl().Model();
    QStringList rows;
    for (int row = 0; row < model.GetRowCount(); ++row)
        rows << model.GetItemName(row) + (model.IsRowSelected(row) ? QStringLiteral(" +") : QStringLiteral(" -"));
    return rows;
}

}  // namespace

TEST_F(RenameThroughWindow, RenameOfTwoFilesAndUndo)
{
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor({QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    ASSERT_EQ(NewNames(), (QStringList {QStringLiteral("新-one.txt"), QStringLiteral("新-two.txt")}));

    m_window->RunRename(false, false);
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))));
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("新-two.txt"))));
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("one.txt"))));
    EXPECT_EQ(m_window->UndoList().size(), 2u);

    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("one.txt"))));
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("two.txt"))));
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))));
    EXPECT_TRUE(m_window->UndoList().empty());
    WaitForListing();
    EXPECT_EQ(RowNames(), (QStringList {QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("上一个更改成功撤销。"))
        << "the folder listed again after the undo does not replace its message";
}

// A rename that changes a file's extension shows the type a listing gives the new name, and the undo that puts
// the old name back shows the old type.
TEST_F(RenameThroughWindow, TypeFollowsTheExtensionThroughRenameAndUndo)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    CreateFile(QStringLiteral("notes.txt"));
    CreateWindow();
    ListFiles();
    SelectAllRows();
    const CShellListModel& model = m_window->ListCtrl().Model();
    const QMimeDatabase types;
    const QString textType = types.mimeTypeForFile(QStringLiteral("x.txt"), QMimeDatabase::MatchExtension).comment();
    const QString pictureType = types.mimeTypeForFile(QStringLiteral("x.png"), QMimeDatabase::MatchExtension).comment();
    ASSERT_NE(textType, pictureType);
    ASSERT_EQ(model.GetCellText(0, ColType), textType);

    m_window->Panels().Combo(kComboExtensionMode)->setCurrentIndex(RenameCriteria::Extension::Fixed);
    m_window->Panels().Edit(kEditExtension)->setText(QStringLiteral("png"));
    ASSERT_TRUE(WaitUntil([this] { return NewNames() == QStringList {QStringLiteral("notes.png")}; }));
    m_window->RunRename(false, false);
    ASSERT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("notes.png"))));
    ASSERT_EQ(RowNames(), QStringList {QStringLiteral("notes.png")});
    EXPECT_EQ(model.GetCellText(0, ColType), pictureType);

    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    WaitForListing();
    ASSERT_TRUE(WaitUntil([this] { return RowNames() == QStringList {QStringLiteral("notes.txt")}; }));
    EXPECT_EQ(model.GetCellText(0, ColType), textType);
}

// The hidden bit stored with a file is read after the rows show: however soon a rename follows the listing, a
// hidden file is not renamed while hidden items stay out.
TEST_F(RenameThroughWindow, StoredHiddenFileIsNotRenamed)
{
    CreateFile(QStringLiteral("secret.txt"));
    if (::setxattr(QFile::encodeName(FilePath(QStringLiteral("secret.txt"))).constData(), "user.DOSATTRIB", "0x2", 4, 0)
        != 0)
        GTEST_SKIP() << "no user extended attributes here";
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor({QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    m_window->RunRename(false, false);
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))));
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("secret.txt"))));
    EXPECT_EQ(m_window->UndoList().size(), 2u);
    EXPECT_EQ(RowNames(), (QStringList {QStringLiteral("新-one.txt"), QStringLiteral("新-two.txt")}));
}

// What a folder holds by the time of an undo that renamed one file back, and the rows the window then shows:
// as a listing of the folder would, sorted and selected as listed, with nothing left of the run in them.
struct UndoShownCase {
    const char* label;
    int autoSelect;
    const char* createdMeanwhile;  // a file made between the rename and the undo, or null
    const char* removedMeanwhile;
    QStringList shown;
    bool rowsKept;  // the rows are taken over, not listed again
};

class UndoShowsTheFolder : public RenameThroughWindow, public testing::WithParamInterface<UndoShownCase> { };

TEST_P(UndoShowsTheFolder, AsAListingWouldAfterIt)
{
    const UndoShownCase& c = GetParam();
    WritePreference(QStringLiteral("Auto Select Entries"), c.autoSelect);
    ListThreeFilesSelectingTheMiddle();
    CShellListModel& model = m_window->ListCtrl().Model();
    ASSERT_NO_FATAL_FAILURE(RenameTheMiddleWithAPrefix());
    // The undo's rows must be sorted once more.
    ASSERT_NO_FATAL_FAILURE(SortOnNameWithTheRenamedLast());
    std::set<const ListItemData*> records;
    for (int row = 0; row < model.GetRowCount(); ++row)
        records.insert(model.GetRecord(row));
    if (c.createdMeanwhile) {
        CreateFile(QString::fromUtf8(c.createdMeanwhile));
    }
    if (c.removedMeanwhile) {
        ASSERT_TRUE(QFile::remove(FilePath(QString::fromUtf8(c.removedMeanwhile))));
    }

    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    WaitForListing();
    ASSERT_TRUE(WaitUntil([&model] { return !model.IsSorting(); }));

    EXPECT_EQ(ShownRows(*m_window), c.shown);
    const int selected = c.autoSelect ? int(c.shown.size()) : 0;
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane),
              QStringLiteral("%1 个对象 (%2 个选择)").arg(c.shown.size()).arg(selected));
    std::set<const ListItemData*> recordsAfter;
    for (int row = 0; row < model.GetRowCount(); ++row) {
        recordsAfter.insert(model.GetRecord(row));
        EXPECT_EQ(model.GetItemStatus(row), 0u) << model.GetItemName(row).toStdString();
    }
    if (c.rowsKept) {
        EXPECT_EQ(recordsAfter, records);
    }
    // The preview plans the prefix for the rows selected as listed, and nothing for the others.
    QStringList newNames;
    for (const QString& row : c.shown)
        newNames << (c.autoSelect ? QStringLiteral("新-") : QString()) + row.chopped(2);
    EXPECT_TRUE(WaitUntil([&] { return NewNames() == newNames; })) << NewNames().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    RenameThroughWindow, UndoShowsTheFolder,
    testing::Values(UndoShownCase {"NothingElseChanged",
                                   1,
                                   nullptr,
                                   nullptr,
                                   {QStringLiteral("b.txt +"), QStringLiteral("c.txt +"), QStringLiteral("d.txt +")},
                                   true},
                    UndoShownCase {"NothingSelectedAsListed",
                                   0,
                                   nullptr,
                                   nullptr,
                                   {QStringLiteral("b.txt -"), QStringLiteral("c.txt -"), QStringLiteral("d.txt -")},
                                   true},
                    UndoShownCase {"HiddenFileMadeMeanwhile",
                                   1,
                                   ".h.txt",
                                   nullptr,
                                   {QStringLiteral("b.txt +"), QStringLiteral("c.txt +"), QStringLiteral("d.txt +")},
                                   true},
                    UndoShownCase {"FileMadeMeanwhile",
                                   1,
                                   "a.txt",
                                   nullptr,
                                   {QStringLiteral("a.txt +"), QStringLiteral("b.txt +"), QStringLiteral("c.txt +"),
                                    QStringLiteral("d.txt +")},
                                   false},
                    UndoShownCase {"FileRemovedMeanwhile",
                                   1,
                                   nullptr,
                                   "d.txt",
                                   {QStringLiteral("b.txt +"), QStringLiteral("c.txt +")},
                                   false}),
    [](const testing::TestParamInfo<UndoShownCase>& info) { return std::string(info.param.label); });

// An undo of the second of two runs leaves the names of the first, which the listed order does not follow: the
// rows are sorted as a listing would sort them.
TEST_F(RenameThroughWindow, UndoOfASecondRunSortsTheNamesOfTheFirst)
{
    ListThreeFilesSelectingTheMiddle();  // renamed twice
    CShellListModel& model = m_window->ListCtrl().Model();
    for (const QString& prefix : {QStringLiteral("z-"), QStringLiteral("a-")}) {
        m_window->Panels().Edit(kEditPrefix)->setText(prefix);
        ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
        m_window->RunRename(false, false);
    }
    ASSERT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("a-z-c.txt"))));
    m_window->Panels().Edit(kEditPrefix)->clear();

    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    WaitForListing();
    ASSERT_TRUE(WaitUntil([&model] { return !model.IsSorting(); }));
    EXPECT_EQ(ShownRows(*m_window),
              (QStringList {QStringLiteral("b.txt -"), QStringLiteral("d.txt -"), QStringLiteral("z-c.txt -")}));
}

// The rows' names are copied while the undo's renames run; rows sorted after that copy, as a click on a column's
// header between the renames does, still get each its own name back.
TEST_F(RenameThroughWindow, RowsSortedWhileTheUndoRunsGetTheirOwnNames)
{
    WritePreference(QStringLiteral("Auto Select Entries"), 1);
    ListThreeFilesSelectingTheMiddle();
    CShellListModel& model = m_window->ListCtrl().Model();
    ASSERT_NO_FATAL_FAILURE(RenameTheMiddleWithAPrefix());
    m_window->ExpectFilesRenamedBack(1);
    ASSERT_NO_FATAL_FAILURE(SortOnNameWithTheRenamedLast());

    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    WaitForListing();
    ASSERT_TRUE(WaitUntil([&model] { return !model.IsSorting(); }));
    EXPECT_EQ(ShownRows(*m_window),
              (QStringList {QStringLiteral("b.txt +"), QStringLiteral("c.txt +"), QStringLiteral("d.txt +")}));
}

// The folder listed again after an undo reads the pictures' tags, and leaves their accessed times as
// undo left them, even ones older than the modified times.
TEST_F(RenameThroughWindow, TheListingAfterAnUndoLeavesAPicturesAccessedTime)
{
    WritePreference(QStringLiteral("Extract Exif Data"), 1);
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor({QStringLiteral("a.jpg")}));
    const QByteArray path = QFile::encodeName(FilePath(QStringLiteral("a.jpg")));
    const struct timespec times[2] = {{1000000000, 5}, {1500000000, 6}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

    m_window->RunRename(false, false);
    ASSERT_EQ(m_window->UndoList().size(), 1u);
    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    WaitForListing();
    ASSERT_EQ(RowNames(), QStringList {QStringLiteral("a.jpg")});
    struct stat info { };
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(info.st_atim.tv_nsec, 5);
}

// What undo cannot put back is named with the reason in a box of its own, which the listing that
// follows does not replace; only a click closes it.
TEST_F(RenameThroughWindow, UndoThatCannotPutAnItemBackNamesItInABoxUntilItIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor({QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    m_window->RunRename(false, false);
    ASSERT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))));
    CreateFile(QStringLiteral("one.txt"));  // something new took the old name meanwhile

    QString failureBox;
    bool openAfterTheListing = false;
    bool served = false;
    const ModalDriver<> watcher(
        ModalTimes::EveryTick, [this, &served, &failureBox, &openAfterTheListing](QWidget& box) {
            const QString text = LabelTexts(box).join(QString());
            if (served || !text.contains(QStringLiteral("无法撤销")))
                return;
            served = true;
            failureBox = text;
            openAfterTheListing = WaitUntil([this] { return !m_window->IsListingBusy(); }) && box.isVisible();
            for (QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
                if (button->isVisible()) {
                    button->click();
                    break;
                }
            }
        });
    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    // The box follows the listing the undo asked for.
    ASSERT_TRUE(WaitUntil([&served] { return served; }));

    EXPECT_EQ(failureBox, QStringLiteral("1 个项目已撤销，1 个项目无法撤销。\n\n'")
                              + FilePath(QStringLiteral("新-one.txt")) + QStringLiteral("': ")
                              + systemErrorText(EEXIST));
    EXPECT_TRUE(openAfterTheListing);
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("two.txt"))));
    EXPECT_EQ(m_window->UndoList().size(), 1u);
}

// An undo that cannot put one item back: the list shows every name as the disk has it, all of them
// selected and counted, and the item stays in the undo list as the run left it, so that a second undo,
// once its old name is free, brings it back too.
TEST_F(RenameThroughWindow, UndoThatKeepsAnItemListsTheFolderAndASecondUndoFinishes)
{
    WritePreference(QStringLiteral("Auto Select Entries"), 1);
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor(
        {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("d.txt")}));
    m_window->RunRename(false, false);
    EXPECT_EQ(ShownRows(*m_window), (QStringList {QStringLiteral("新-a.txt +"), QStringLiteral("新-b.txt +"),
                                                  QStringLiteral("新-c.txt +"), QStringLiteral("新-d.txt +")}));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane), QStringLiteral("4 个对象 (4 个选择)"));
    CreateFile(QStringLiteral("b.txt"));  // something new took an old name meanwhile

    const ModalDriver<> failureBox(ModalTimes::EveryTick, [](QWidget& box) {
        if (LabelTexts(box).join(QString()).contains(QStringLiteral("无法撤销")))
            box.close();
    });
    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    WaitForListing();
    EXPECT_EQ(ShownRows(*m_window),
              (QStringList {QStringLiteral("a.txt +"), QStringLiteral("b.txt +"), QStringLiteral("c.txt +"),
                            QStringLiteral("d.txt +"), QStringLiteral("新-b.txt +")}));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane), QStringLiteral("5 个对象 (5 个选择)"));
    ASSERT_EQ(m_window->UndoList().size(), 1u);
    EXPECT_EQ(m_window->UndoList().front().oldPath, QFile::encodeName(FilePath(QStringLiteral("b.txt"))));
    EXPECT_EQ(m_window->UndoList().front().newPath, QFile::encodeName(FilePath(QStringLiteral("新-b.txt"))));

    ASSERT_TRUE(QFile::remove(FilePath(QStringLiteral("b.txt"))));
    AnswerNextMessageBox(0);
    m_window->UndoRenames();
    WaitForListing();
    EXPECT_EQ(ShownRows(*m_window), (QStringList {QStringLiteral("a.txt +"), QStringLiteral("b.txt +"),
                                                  QStringLiteral("c.txt +"), QStringLiteral("d.txt +")}));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane), QStringLiteral("4 个对象 (4 个选择)"));
    EXPECT_TRUE(m_window->UndoList().empty());
}

// A folder given a New Location is made there; one that holds a file by the time of the undo cannot be
// taken back: it is named with the reason in a box that only a click closes, and the status line says
// so rather than that the undo succeeded.
TEST_F(RenameThroughWindow, UndoNamesAFolderItMadeAtTheNewLocationThatNowHoldsAFile)
{
    QTemporaryDir elsewhere;
    const QString out = elsewhere.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(FilePath(QStringLiteral("two"))));
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor({QStringLiteral("one.txt")}));
    m_window->Panels().Edit(kEditNewLocation)->setText(out);
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    m_window->RunRename(false, false);
    ASSERT_TRUE(QFileInfo(out + QStringLiteral("/新-two")).isDir());
    ASSERT_TRUE(QFileInfo::exists(out + QStringLiteral("/新-one.txt")));
    QFile kept(out + QStringLiteral("/新-two/kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();

    QString failureBox;
    bool served = false;
    const ModalDriver<> watcher(ModalTimes::EveryTick, [&served, &failureBox](QWidget& box) {
        const QString text = LabelTexts(box).join(QString());
        if (served || !text.contains(QStringLiteral("无法撤销")))
            return;
        served = true;
        failureBox = text;
        box.close();
    });
    AnswerNextMessageBox(0);  // Yes: take every change back
    m_window->UndoRenames();
    ASSERT_TRUE(WaitUntil([&served] { return served; }));

    const QString status = QStringLiteral("1 个项目已撤销，1 个项目无法撤销。");
    EXPECT_EQ(failureBox,
              status + QStringLiteral("\n\n'") + out + QStringLiteral("/新-two': ") + systemErrorText(ENOTEMPTY));
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/新-two/kept.txt")));
    EXPECT_EQ(m_window->UndoList().size(), 1u);
    WaitForListing();
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), status);
}

// Every box that closes a rename or an undo stands over rows that match the disk: read from inside the
// box, the rows hold the names on disk, and the view has been told of every row the run changed.
TEST_F(RenameThroughWindow, ClosingBoxesStandOverRowsThatMatchTheDisk)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 1);
    WritePreference(QStringLiteral("Prevent Duplicates"), 0);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "新-b.txt"})
        CreateFile(QString::fromUtf8(name));
    CreateWindow();
    ListFiles();
    SelectAllRows();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    const CShellListModel& model = m_window->ListCtrl().Model();
    std::vector<char> toldRows(size_t(model.GetRowCount()), 0);
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&toldRows](const QModelIndex& first, const QModelIndex& last) {
                         for (int row = first.row(); row <= last.row() && size_t(row) < toldRows.size(); ++row)
                             toldRows[size_t(row)] = 1;
                     });
    const auto rowsMatchTheDisk = [&] {
        QStringList rows;
        for (int row = 0; row < model.GetRowCount(); ++row)
            rows << model.GetItemName(row);
        rows.sort();
        return rows == NamesOnDisk(m_files.path());
    };
    QStringList closingBoxes;
    const ModalDriver<> answer(
        ModalTimes::EveryTick,
        [&](QWidget& box) {
            const QString text = LabelTexts(box).join(QString());
            const QList<QAbstractButton*> buttons = AnswerButtons(box);
            if (text.contains(QStringLiteral("could not be renamed"))) {
                for (QAbstractButton* button : buttons) {
                    if (button->text().remove(u'&') == QStringLiteral("Ignore All"))
                        button->click();
                }
                return;
            }
            if (text.contains(QStringLiteral("你想扭转你的所有过去的修改吗?"))) {
                buttons.first()->click();  // Yes
                return;
            }
            bool told = true;
            for (int row = 0; row < model.GetRowCount(); ++row)
                told = told && (model.GetItemStatus(row) == 0 || toldRows[size_t(row)]);
            closingBoxes << (rowsMatchTheDisk() && told ? QStringLiteral("matching: ") : QStringLiteral("stale: "))
                                + text.section(u'\n', 0, 0);
            box.close();
        },
        10);

    m_window->OnCommand(kCommandRename);
    ASSERT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("新-a.txt"))));
    CreateFile(QStringLiteral("a.txt"));  // takes an old name: the undo cannot put 新-a.txt back
    m_window->OnCommand(kCommandUndoRename);
    ASSERT_TRUE(WaitUntil([&] { return closingBoxes.size() >= 2; })) << closingBoxes.join(u'|').toStdString();
    WaitForListing();

    ASSERT_EQ(closingBoxes.size(), 2) << closingBoxes.join(u'|').toStdString();
    EXPECT_TRUE(closingBoxes[0].startsWith(QStringLiteral("matching: "))) << closingBoxes[0].toStdString();
    EXPECT_TRUE(closingBoxes[0].contains(QStringLiteral("个项目"))) << closingBoxes[0].toStdString();
    EXPECT_TRUE(closingBoxes[1].startsWith(QStringLiteral("matching: "))) << closingBoxes[1].toStdString();
    EXPECT_TRUE(closingBoxes[1].contains(QStringLiteral("无法撤销"))) << closingBoxes[1].toStdString();
}

// A long run of plain renames that meets a name already taken: the error prompt shows with every file before
// it renamed and booked and none after it touched, and Cancel's offered undo puts every file back.
TEST_F(RenameThroughWindow, FailureInALongRunPromptsWithNothingAfterItDoneAndTheOfferedUndoPutsAllBack)
{
    constexpr int kFiles = 3000;
    constexpr int kTaken = 1700;
    WritePreference(QStringLiteral("Prevent Duplicates"), 0);
    const QString taken = QStringLiteral("新-f%1.txt").arg(kTaken, 4, 10, QChar(u'0'));
    QStringList files;
    for (int k = 0; k < kFiles; ++k)
        files << QStringLiteral("f%1.txt").arg(k, 4, 10, QChar(u'0'));
    // Listed and selected too: its own new name comes last in the list's order, never reached.
    files << taken;
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor(files));

    QStringList atThePrompt;
    for (int k = 0; k < kFiles; ++k)
        atThePrompt << (k < kTaken ? QStringLiteral("新-") : QString()) + files[k];
    atThePrompt << taken;
    atThePrompt.sort();
    QStringList boxes;
    QStringList namesAtThePrompt;
    size_t bookedAtThePrompt = 0;
    QStringList rowsAtThePrompt;
    const ModalDriver<> answer(
        ModalTimes::EveryTick,
        [&](QWidget& box) {
            const QString text = LabelTexts(box).join(QString());
            boxes << text;
            const QList<QAbstractButton*> buttons = AnswerButtons(box);
            if (text.contains(QStringLiteral("could not be renamed"))) {
                namesAtThePrompt = NamesOnDisk(m_files.path());
                bookedAtThePrompt = m_window->UndoList().size();
                const CShellListModel& model = m_window->ListCtrl().Model();
                for (int row = kTaken - 1; row <= kTaken + 1; ++row)
                    rowsAtThePrompt << model.GetItemName(row) + u' ' + QString::number(model.GetItemStatus(row));
                buttons.last()->click();  // Cancel
            } else if (text.contains(QStringLiteral("你想扭转你的所有过去的修改吗?"))) {
                buttons.first()->click();  // Yes
            } else {
                box.close();
            }
        },
        10);
    m_window->OnCommand(kCommandRename);

    ASSERT_GE(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains(FilePath(files[kTaken]))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("你想扭转你的所有过去的修改吗?")));
    EXPECT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(namesAtThePrompt, atThePrompt) << "the disk does not hold the renames before the failure alone";
    EXPECT_EQ(bookedAtThePrompt, size_t(kTaken));
    EXPECT_EQ(rowsAtThePrompt,
              (QStringList {QStringLiteral("新-f1699.txt %1").arg(ItemStatusDone),
                            QStringLiteral("f1700.txt %1").arg(ItemStatusFailed), QStringLiteral("f1701.txt 0")}));

    files.sort();
    EXPECT_EQ(NamesOnDisk(m_files.path()), files);
    EXPECT_TRUE(m_window->UndoList().empty());
    WaitForListing();
    EXPECT_EQ(RowNames(), files);
}

TEST_F(RenameThroughWindow, PreviewAcceptedInItsDialogRenames)
{
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor({QStringLiteral("one.txt")}));

    PressInNextDialog(QStringLiteral("1334"));  // the preview's rename button
    m_window->RunRename(true, false);
    EXPECT_TRUE(WaitUntil([this] { return QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))); }));
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("one.txt"))));
}

TEST_F(RenameThroughWindow, UndoBatchIsSavedAsAnExecutableShellScript)
{
    ASSERT_NO_FATAL_FAILURE(PreviewPrefixFor({QStringLiteral("one.txt")}));
    m_window->RunRename(false, false);
    ASSERT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))));

    // A name typed without extension gets ".sh".
    QString filter;
    ArmAnswer(ServeNextModal<QFileDialog>([this, &filter](QFileDialog& dialog) {
        filter = dialog.selectedNameFilter();
        ChooseFileIn(&dialog, FilePath(QStringLiteral("undo")));
    }));
    m_window->WriteUndoBatch();

    EXPECT_EQ(filter, QStringLiteral("Shell Scripts (*.sh)"));
    QFile script(FilePath(QStringLiteral("undo.sh")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_TRUE(script.permissions() & QFileDevice::ExeOwner);
    EXPECT_TRUE(script.readAll().startsWith("#!/bin/sh\n"));
}

// A long run's popup is the toolkit's status dialog, with both lines, and goes when the run ends.
TEST_F(RenameThroughWindow, LongRunShowsTheStatusDialog)
{
    CreateWindow();
    m_window->StartProgress();
    const auto statusPopup = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* status = qobject_cast<CDialogStatus*>(widget); status && status->isVisible())
                return status;
        return static_cast<CDialogStatus*>(nullptr);
    };
    ASSERT_TRUE(WaitUntil([&] {
        m_window->UpdateProgress(QStringLiteral("重命名 “a.txt”"));
        return statusPopup() != nullptr;
    }));
    CDialogStatus* status = statusPopup();
    EXPECT_EQ(status->StatusLabel()->text(), QStringLiteral("重命名 “a.txt”"));
    EXPECT_TRUE(m_window->isEnabled()) << "its controls are not greyed";
    m_window->SetProgressText(QStringLiteral("已处理 5 文件..."));
    EXPECT_EQ(status->ProgressLabel()->text(), QStringLiteral("已处理 5 文件..."));
    m_window->CloseProgress();
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_EQ(statusPopup(), nullptr);
}
