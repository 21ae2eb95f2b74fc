// Long previews and rename walks through the real window: what the user can do while they run.

#include "main_window_fixture.h"
#include "modal_driver.h"

#include "engine/rename/rename_run.h"
#include "filelist/model/list_column.h"
#include "filelist/model/listing/listing_run.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_status_bar.h"
#include "platform/profile_store.h"
#include "script/script_engine.h"
#include "ui/dialog_status.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

// A script that takes its time over every row and keeps the name the earlier stages made.
const QString kSlowScript =
    QStringLiteral("var end = Date.now() + 20; while (Date.now() < end) {} newName = name; true");

// How the release of an Escape that closes a box comes: in the same batch of input as its press (as remote
// desktops and xdotool send them), or 12 ms later to the window that took the press, lost when that window
// is gone by then, as the display server addresses it.
enum class EscapeRelease { SameBatch, After12Ms };

// Closes every modal box that opens while it lives with an Escape typed into the box's window through the
// window system, released as `release` says.
class EscapeEveryBox {
public:
    explicit EscapeEveryBox(EscapeRelease release)
        : m_driver(
            ModalTimes::EveryTick, [this, release](QWidget& box) { Escape(&box, release); }, 10)
    {
    }
    int Boxes() const { return m_boxes; }
    // Every release has been sent or lost.
    bool Settled() const { return m_releasesSettled == m_boxes; }

private:
    void Escape(QWidget* box, EscapeRelease release)
    {
        if (!box->windowHandle())
            return;
        if (box == m_lastBox) {
            ADD_FAILURE() << "Escape left a box open: " << box->metaObject()->className();
            box->close();
            return;
        }
        m_lastBox = box;
        ++m_boxes;
        QWindow* window = box->windowHandle();
        QTest::keyPress(window, Qt::Key_Escape);
        if (release == EscapeRelease::SameBatch) {
            QTest::keyRelease(window, Qt::Key_Escape);
            ++m_releasesSettled;
            return;
        }
        QTimer::singleShot(12, qApp, [this, target = QPointer<QWindow>(window)] {
            if (target)
                QTest::keyRelease(target, Qt::Key_Escape);
            ++m_releasesSettled;
        });
    }

    QPointer<QWidget> m_lastBox;
    int m_boxes = 0;
    int m_releasesSettled = 0;
    ModalDriver<> m_driver;
};

// The run's own slow mode while it lives (the profile's "rename_sleep_test": three seconds after every
// item), which shows the progress popup after the first item.
class SlowRunScope {
public:
    SlowRunScope() { ProfileStore::openUserProfile()->writeString({}, Name(), QStringLiteral("1")); }
    ~SlowRunScope() { ProfileStore::openUserProfile()->removeValue({}, Name()); }
    SlowRunScope(const SlowRunScope&) = delete;
    SlowRunScope& operator=(const SlowRunScope&) = delete;

private:
    static QString Name() { return QStringLiteral("rename_sleep_test"); }
};

CDialogStatus* VisibleProgressPopup()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* popup = qobject_cast<CDialogStatus*>(widget); popup && popup->isVisible())
            return popup;
    }
    return nullptr;
}

class WindowLongRunTest : public MainWindowTest {
protected:
    static void SetUpTestSuite() { StartScriptEngine(); }

    // Files "f000.txt", "f001.txt", ... in `folder` under the fixture's folder ("" for that folder).
    void CreateNumberedFiles(int count, const QString& folder = {})
    {
        if (!folder.isEmpty()) {
            ASSERT_TRUE(QDir(m_files.path()).mkdir(folder));
        }
        for (int k = 0; k < count; ++k)
            CreateFile(QDir(folder).filePath(QStringLiteral("f%1.txt").arg(k, 3, 10, QChar(u'0'))));
    }
    void ListAndSelect(const QString& folder)
    {
        CShellTreeCtrl& tree = m_window->FolderTree();
        tree.SelectItem(tree.SelectPath(folder));
        ASSERT_EQ(tree.SelectedPath(), folder);
        m_window->RefreshFileList();
        WaitForListing();
        SelectAllRows();
        WaitForPreview();
    }
    void WaitForPreview()
    {
        ASSERT_TRUE(WaitUntil([this] { return !m_window->IsPreviewRunning(); }));
    }
    // 300 files listed and selected with the prefix "new-" planned, and no box asked before a run.
    void PrefixThreeHundredFilesWithoutBoxes()
    {
        WritePreference(QStringLiteral("Display Warning Message"), 0);
        WritePreference(QStringLiteral("Display Confirmation Message"), 0);
        CreateNumberedFiles(300);
        CreateWindow();
        ListAndSelect(m_files.path());
        m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("new-"));
        WaitForPreview();
    }
    void UseScript(const QString& script)
    {
        FavouriteSetup setup = m_window->CurrentSetup();
        setup.criteria.special.runScript = true;
        setup.criteria.scriptText = script;
        m_window->ApplySetup(setup);
    }
    CShellListModel& Rows() { return m_window->ListCtrl().Model(); }
    int RowsNamedWith(const QString& prefix)
    {
        int count = 0;
        for (int row = 0; row < Rows().GetRowCount(); ++row)
            count += Rows().GetItemNewName(row).startsWith(prefix) ? 1 : 0;
        return count;
    }
};

TEST_F(WindowLongRunTest, EscapeEndsALongPreview)
{
    CreateNumberedFiles(40);
    CreateWindow();
    ListAndSelect(m_files.path());
    UseScript(kSlowScript);
    WaitForPreview();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("x-"));
    ASSERT_TRUE(WaitUntil([this] { return RowsNamedWith(QStringLiteral("x-")) >= 3; }));
    ASSERT_TRUE(m_window->IsPreviewRunning());

    const ModalBoxWatcher boxes;
    // Through the window system, as a person's key comes: the list has the focus.
    m_window->ListCtrl().setFocus();
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
    WaitForPreview();
    EXPECT_EQ(boxes.Texts(), QStringList {QStringLiteral("选择已取消。")});
    EXPECT_EQ(Rows().GetSelectedCount(), 0);
    // Stopped long before the last row, which keeps the result of the run before.
    EXPECT_EQ(Rows().GetItemNewName(39), QStringLiteral("f039.txt"));
    EXPECT_LT(m_window->PreviewState().affectedCount, 30);
}

TEST_F(WindowLongRunTest, KeystrokeDuringAPreviewStartsItOver)
{
    CreateNumberedFiles(40);
    CreateWindow();
    ListAndSelect(m_files.path());
    UseScript(kSlowScript);
    WaitForPreview();
    QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
    prefix->setFocus();

    // The last row never shows the name of the first key: the second key replaced that run.
    bool lastRowGotFirstKeysName = false;
    QObject::connect(&Rows(), &QAbstractItemModel::dataChanged, prefix, [&] {
        lastRowGotFirstKeysName = lastRowGotFirstKeysName || Rows().GetItemNewName(39) == QStringLiteral("af039.txt");
    });
    QTest::keyClick(prefix, Qt::Key_A);
    ASSERT_TRUE(WaitUntil([this] { return RowsNamedWith(QStringLiteral("af")) >= 3; }));
    ASSERT_TRUE(m_window->IsPreviewRunning());
    QTest::keyClick(prefix, Qt::Key_B);
    EXPECT_EQ(prefix->text(), QStringLiteral("ab"));
    WaitForPreview();
    EXPECT_FALSE(lastRowGotFirstKeysName);
    EXPECT_EQ(RowsNamedWith(QStringLiteral("abf")), 40);
    EXPECT_EQ(m_window->PreviewState().affectedCount, 40);
}

TEST_F(WindowLongRunTest, ClosingDuringAWalkEndsItAndALaterRunRenamesTheRest)
{
    PrefixThreeHundredFilesWithoutBoxes();

    const ModalBoxWatcher boxes;
    bool closedDuringWalk = false;
    QTimer::singleShot(0, m_window.get(), [this, &closedDuringWalk] {
        closedDuringWalk = m_window->Renamer().IsBusy();
        m_window->close();
    });
    m_window->RunRename(false, false);
    ASSERT_TRUE(closedDuringWalk);
    EXPECT_FALSE(m_window->isVisible());
    const int renamed = NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size();
    EXPECT_GE(renamed, 1);
    EXPECT_LT(renamed, 300);
    EXPECT_EQ(int(m_window->UndoList().size()), renamed);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'\n').toStdString();

    m_window->show();
    m_window->RunRename(false, false);
    EXPECT_EQ(NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size(), 300);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'\n').toStdString();
}

TEST_F(WindowLongRunTest, EscapeEndsAWalk)
{
    PrefixThreeHundredFilesWithoutBoxes();

    const ModalBoxWatcher boxes;
    QTimer::singleShot(0, m_window.get(), [this] { QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Escape); });
    m_window->RunRename(false, false);
    const int renamed = NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size();
    EXPECT_GE(renamed, 1);
    EXPECT_LT(renamed, 300);
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_EQ(boxes.Texts().first(), QStringLiteral("重命名取消。"));
    EXPECT_TRUE(m_window->isVisible());
}

// The window's events are served while the run collects its items, before the first is renamed; an
// Escape typed then ends the walk after its first item.
TEST_F(WindowLongRunTest, TheWindowAnswersWhileARenameCollectsItsItems)
{
    PrefixThreeHundredFilesWithoutBoxes();

    const ModalBoxWatcher boxes;
    qsizetype renamedWhenServed = -1;
    QTimer::singleShot(0, m_window.get(), [this, &renamedWhenServed] {
        renamedWhenServed = NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size();
        QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Escape);
    });
    m_window->RunRename(false, false);
    EXPECT_EQ(renamedWhenServed, 0);
    EXPECT_EQ(NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size(), 1);
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_EQ(boxes.Texts().first(), QStringLiteral("重命名取消。"));
}

// The menu's Undo after a walk over 300 files, answered Yes, then Escape typed into the list from the first
// events the undo lets through: it stops between two items, what came back stays back, the rest stays in
// the undo list, and a second Undo finishes the work.
TEST_F(WindowLongRunTest, EscapeStopsAnUndoAndTheNextUndoFinishesIt)
{
    PrefixThreeHundredFilesWithoutBoxes();
    m_window->RunRename(false, false);
    ASSERT_EQ(NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size(), 300);

    const ModalDriver<QMessageBox> answer(
        ModalTimes::Once,
        [this](QMessageBox& box) {
            box.button(QMessageBox::Yes)->click();
            QTimer::singleShot(0, m_window.get(), [this] { QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Escape); });
        },
        1);
    m_window->OnCommand(kCommandUndoRename);
    const int left = NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size();
    EXPECT_GE(left, 1);
    EXPECT_LT(left, 300);
    EXPECT_EQ(int(m_window->UndoList().size()), left);
    EXPECT_TRUE(m_window->StatusText(CMainStatusBar::MessagePane).startsWith(QStringLiteral("撤销已取消")));
    EXPECT_TRUE(m_window->isEnabled());

    AnswerNextMessageBox(0);  // Yes
    m_window->OnCommand(kCommandUndoRename);
    EXPECT_TRUE(NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).isEmpty());
    EXPECT_EQ(NamesOnDisk(m_files.path()).size(), 300);
    EXPECT_TRUE(m_window->UndoList().empty());
}

// While a rename's progress popup is up, the wheel over the list, a key typed into the prefix box and a click
// on the folder-up button, each through the window system, change nothing; Escape, or Alt with the Actions
// menu's key, stops the run, and that key opens no menu. The popup is also up when the run asks about an
// error and when the window is closed. However the run ends, the window takes each input again.
TEST_F(WindowLongRunTest, TheWindowTakesNoInputWhileTheProgressPopupIsUp)
{
    struct Ending {
        const char* name;
        int renamed;  // rows selected: the first row, or the first two
        std::function<void(CQuillmarkDlg&)> whilePopupIsUp;
        QString box;  // the box the run shows, when it does
    };
    const Ending endings[] = {
        {"the last item done", 1, [](CQuillmarkDlg&) {}, QString()},
        {"Escape", 2, [](CQuillmarkDlg& window) { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); },
         QStringLiteral("重命名取消。")},
        {"Alt+A", 2,
         [](CQuillmarkDlg& window) {
             QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::AltModifier);
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Actions menu opened";
         },
         QStringLiteral("重命名取消。")},
        {"Cancel in the error prompt", 2, [](CQuillmarkDlg&) {}, QStringLiteral("could not be renamed")},
        {"the window closed", 2, [](CQuillmarkDlg& window) { window.close(); }, QString()},
    };
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    WritePreference(QStringLiteral("Prevent Duplicates"), 0);
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const QString folderName = QString::fromLatin1(ending.name).remove(u' ');
        const QString folder = m_files.filePath(folderName);
        CreateNumberedFiles(100, folderName);
        CreateFile(QDir(folderName).filePath(QStringLiteral("new-f001.txt")));  // the second row's new name
        CreateWindow();
        ListAndSelect(folder);
        Rows().SelectAllRows(false);
        Rows().SetRowsSelected(0, ending.renamed - 1, true);
        QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
        prefix->setText(QStringLiteral("new-"));
        WaitForPreview();
        CShellListCtrl& list = m_window->ListCtrl();
        QWindow* window = m_window->windowHandle();

        struct Input {
            const char* name;
            bool stopsTheRun;
            std::function<void()> give;
            std::function<bool()> taken;
        };
        const QPoint folderUp =
            m_window->FolderUpButton()->mapTo(m_window.get(), m_window->FolderUpButton()->rect().center());
        // The wheel and the key come before the click, which lists another folder once the window takes it.
        const Input inputs[] = {
            {"wheel over the list", false,
             [&] {
                 const QPoint at = list.viewport()->mapTo(m_window.get(), list.viewport()->rect().center());
                 QWheelEvent wheel(QPointF(at), QPointF(m_window->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                 QCoreApplication::sendEvent(window, &wheel);
             },
             [&] { return list.verticalScrollBar()->value() != 0; }},
            {"key typed into the prefix box", false,
             [&] {
                 prefix->setFocus();
                 QTest::keyClick(window, Qt::Key_Z);
             },
             [&] { return prefix->text() != QStringLiteral("new-"); }},
            {"the Actions menu's key", true, [&] { QTest::keyClick(window, Qt::Key_A, Qt::AltModifier); },
             [] { return QApplication::activePopupWidget() != nullptr; }},
            {"click on the folder-up button", false, [&] { QTest::mouseClick(window, Qt::LeftButton, {}, folderUp); },
             [&] { return m_window->FolderTree().SelectedPath() != folder; }},
        };
        // Each input to the window when it is the active one, as a person's click makes it.
        const auto giveEach = [&](const char* when, bool expectTaken) {
            m_window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get())) << when;
            for (const Input& input : inputs) {
                if (input.stopsTheRun && !expectTaken)
                    continue;  // an ending of its own
                input.give();
                EXPECT_EQ(input.taken(), expectTaken) << input.name << " " << when;
                if (QWidget* menu = QApplication::activePopupWidget())
                    menu->close();
            }
        };

        // A click on the last button answers a box that asks (Cancel in the error prompt, No to the undo it
        // offers then); a message is closed.
        QStringList boxes;
        const ModalDriver<> answer(
            ModalTimes::EveryTick,
            [&boxes](QWidget& box) {
                boxes << LabelTexts(box).join(QString());
                const QList<QAbstractButton*> buttons = AnswerButtons(box);
                if (buttons.size() > 1) {
                    QTest::mouseClick(buttons.last(), Qt::LeftButton);
                    EXPECT_FALSE(box.isVisible()) << "the click did not answer the box";
                }
                box.close();
            },
            10);
        bool popupServed = false;
        QTimer whileRunning;
        QObject::connect(&whileRunning, &QTimer::timeout, m_window.get(), [&] {
            if (popupServed || !VisibleProgressPopup())
                return;
            popupServed = true;
            giveEach("while the popup is up", false);
            ending.whilePopupIsUp(*m_window);
        });
        whileRunning.start(10);
        {
            const SlowRunScope slow;
            m_window->RunRename(false, false);
        }
        whileRunning.stop();
        ASSERT_TRUE(popupServed);
        EXPECT_EQ(VisibleProgressPopup(), nullptr);
        EXPECT_EQ(NamesOnDisk(folder).filter(QStringLiteral("new-")),
                  (QStringList {QStringLiteral("new-f000.txt"), QStringLiteral("new-f001.txt")}));
        if (ending.box.isEmpty())
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        else
            EXPECT_TRUE(!boxes.isEmpty() && boxes.constFirst().contains(ending.box)) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(m_window->FolderTree().SelectedPath(), folder);
        EXPECT_EQ(prefix->text(), QStringLiteral("new-"));

        m_window->show();
        giveEach("after the run", true);
        WaitForListing();
        CloseWindow();
    }
}

// F5, a click on another folder in the tree, a click on a column header and the Filters panel's refresh,
// each during a walk over 300 files: the walk renames every file undisturbed, and a listing follows once it
// has ended.
TEST_F(WindowLongRunTest, ListingRequestsDuringAWalkWaitForItsEnd)
{
    struct Case {
        const char* name;
        bool listsParent;  // the request lists the folder above the renamed files
        std::function<void(CQuillmarkDlg&, const QString& parent)> request;
    };
    const Case cases[] = {
        {"F5", false, [](CQuillmarkDlg& window, const QString&) { QTest::keyClick(&window, Qt::Key_F5); }},
        {"tree click", true,
         [](CQuillmarkDlg& window, const QString& parent) {
             CShellTreeCtrl& tree = window.FolderTree();
             const QModelIndex item = tree.ExpandToPath(parent);
             tree.scrollTo(item);
             QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(item).center());
         }},
        {"sort by a header click", false,
         [](CQuillmarkDlg& window, const QString&) {
             QHeaderView* header = window.ListCtrl().horizontalHeader();
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
         }},
        {"Filters refresh", false,
         [](CQuillmarkDlg& window, const QString&) {
             auto* refresh = window.Panels().findChild<QToolButton*>(ControlName(kControlRefreshMask));
             QTest::mouseClick(refresh, Qt::LeftButton);
         }},
    };
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folderName = QString::fromLatin1(c.name).remove(u' ');
        const QString folder = m_files.filePath(folderName);
        CreateNumberedFiles(300, folderName);
        CreateWindow();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        ListAndSelect(folder);
        m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("new-"));
        WaitForPreview();

        const ModalBoxWatcher boxes;
        bool requestedDuringWalk = false;
        QTimer::singleShot(0, m_window.get(), [&] {
            requestedDuringWalk = m_window->Renamer().IsBusy();
            c.request(*m_window, m_files.path());
        });
        m_window->RunRename(false, false);
        ASSERT_TRUE(requestedDuringWalk);
        EXPECT_EQ(NamesOnDisk(folder).filter(QStringLiteral("new-")).size(), 300);
        WaitForListing();
        EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'\n').toStdString();
        const QString listed = c.listsParent ? m_files.path() : folder;
        EXPECT_EQ(m_window->FolderTree().SelectedPath(), listed);
        EXPECT_EQ(RowNames(), NamesOnDisk(listed));
        CloseWindow();
    }
}

// Files dropped on the list during a walk over 300 files, in two drops: none of their rows is lost, they are
// listed once the walk lets the rows go, one drop after the other.
TEST_F(WindowLongRunTest, RowsDroppedDuringARenameAreAddedAfterIt)
{
    PrefixThreeHundredFilesWithoutBoxes();
    const QTemporaryDir other;
    for (const char* name : {"d1.txt", "d2.txt", "d3.txt"}) {
        QFile file(other.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CShellListCtrl& list = m_window->ListCtrl();
    const auto drop = [&](const QStringList& names) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(other.filePath(name));
        data.setUrls(urls);
        const QPoint at = list.viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &dropped);
    };
    bool droppedDuringWalk = false;
    QTimer::singleShot(0, m_window.get(), [&] {
        droppedDuringWalk = m_window->Renamer().IsBusy();
        drop({QStringLiteral("d1.txt"), QStringLiteral("d2.txt")});
        drop({QStringLiteral("d3.txt")});
    });
    m_window->RunRename(false, false);
    ASSERT_TRUE(droppedDuringWalk);
    ASSERT_TRUE(WaitUntil([this] { return !m_window->IsListingInProgress() && Rows().GetRowCount() == 303; }));
    const QStringList names = RowNames();
    EXPECT_EQ(names.filter(QStringLiteral("new-")).size(), 300);
    for (const char* name : {"d1.txt", "d2.txt", "d3.txt"}) {
        const int row = int(names.indexOf(QString::fromLatin1(name)));
        ASSERT_GE(row, 0) << name;
        EXPECT_TRUE(Rows().GetItemFullPath(row).startsWith(other.path())) << "listed where it lies";
    }
}

// A sort of enough rows to be ordered on a thread, clicked just before a rename: its order arrives while the
// walk holds the rows and is not lost, the rows are sorted, by their new names, once the walk lets them go.
TEST_F(WindowLongRunTest, ASortThatEndsDuringARenameIsAppliedAfterIt)
{
    constexpr int kFiles = 2500;
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    for (int k = 0; k < kFiles; ++k)
        CreateFile(QStringLiteral("f%1.txt").arg(k, 4, 10, QChar(u'0')));
    CreateWindow();
    ListAndSelect(m_files.path());
    ASSERT_EQ(Rows().GetSortColumn(), ColName);
    const bool ascending = Rows().GetSortAscending();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("new-"));
    WaitForPreview();

    QHeaderView* header = m_window->ListCtrl().horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(ColName) + 5, header->height() / 2));
    ASSERT_TRUE(Rows().IsSorting()) << "the rows are ordered on a thread";
    const ModalBoxWatcher boxes;
    m_window->RunRename(false, false);
    ASSERT_EQ(NamesOnDisk(m_files.path()).filter(QStringLiteral("new-")).size(), kFiles);
    ASSERT_TRUE(WaitUntil([this] { return !Rows().IsSorting(); }));
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows().GetSortAscending(), !ascending);
    QStringList expected = NamesOnDisk(m_files.path());
    if (ascending)
        std::reverse(expected.begin(), expected.end());
    QStringList listed;
    for (int row = 0; row < Rows().GetRowCount(); ++row)
        listed << Rows().GetItemName(row);
    EXPECT_TRUE(listed == expected) << "first rows " << listed.mid(0, 3).join(u' ').toStdString();
}

// A dialog, a message box, the warning before a rename and the rename's error prompt, each closed by
// Escape released either way: the selection made afterwards is previewed whole, as no Escape is still
// taken for held.
TEST_F(WindowLongRunTest, AnEscapeThatClosedABoxDoesNotCancelLaterPreviews)
{
    struct Case {
        const char* name;
        std::function<void(CQuillmarkDlg&)> openBoxes;
        bool warnBeforeRename = false;
    };
    const auto command = [](int id) { return [id](CQuillmarkDlg& window) { window.OnCommand(id); }; };
    const Case cases[] = {
        {"about", command(kCommandAbout)},
        {"attributes", command(kCommandChangeAttributes)},
        {"timestamps", command(kCommandChangeTimestamps)},
        {"nothing to rename", [](CQuillmarkDlg& window) { window.RunRename(false, false); }},
        {"warning before the rename",
         [](CQuillmarkDlg& window) {
             window.Panels().Edit(kEditPrefix)->setText(QStringLiteral("x-"));
             window.RunRename(false, false);
         },
         true},
        {"error prompt of the rename",
         [](CQuillmarkDlg& window) {
             window.Panels().Edit(kEditSuffix)->setText(QStringLiteral("-taken"));
             window.RunRename(false, false);
         }},
    };
    for (const EscapeRelease release : {EscapeRelease::SameBatch, EscapeRelease::After12Ms}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (release == EscapeRelease::SameBatch ? ", same batch" : ", 12 ms"));
            const QString folderName =
                QStringLiteral("%1-%2").arg(QString::fromLatin1(c.name).remove(u' ')).arg(int(release));
            CreateNumberedFiles(5, folderName);
            CreateFile(QDir(folderName).filePath(QStringLiteral("f002-taken.txt")));
            WritePreference(QStringLiteral("Display Warning Message"), c.warnBeforeRename ? 1 : 0);
            WritePreference(QStringLiteral("Prevent Duplicates"), 0);
            CreateWindow();
            m_window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
            std::optional<ModalBoxWatcher> boxes(std::in_place);
            ListAndSelect(m_files.filePath(folderName));
            EXPECT_TRUE(boxes->Texts().isEmpty()) << boxes->Texts().join(u'\n').toStdString();
            boxes.reset();
            {
                const EscapeEveryBox escape(release);
                c.openBoxes(*m_window);
                EXPECT_GE(escape.Boxes(), 1);
                ASSERT_TRUE(WaitUntil([&escape] { return escape.Settled(); }));
            }

            boxes.emplace();
            Rows().SelectAllRows(false);
            Rows().SelectAllRows(true);
            QCoreApplication::sendPostedEvents();  // the run the selection asked for starts
            WaitForPreview();
            EXPECT_TRUE(boxes->Texts().isEmpty()) << boxes->Texts().join(u'\n').toStdString();
            EXPECT_EQ(Rows().GetSelectedCount(), Rows().GetRowCount());
            CloseWindow();
        }
    }
}

// A listing held at its first progress after 500 rows: those rows are in the view and counted while the
// worker still waits; the rest arrive once it goes on, in the order of the sort column. With Auto Select the
// rows arrive selected, and a row deselected meanwhile is selected again at the end.
TEST_F(WindowLongRunTest, RowsAndCountShowWhileAListingRuns)
{
    constexpr int kFiles = 1200;
    CreateNumberedFiles(kFiles);
    // Whatever a round's end, its worker goes on and has ended before the seam goes.
    struct Release {
        std::promise<void> promise;
        CQuillmarkDlg* window = nullptr;
        ~Release()
        {
            try {
                promise.set_value();
            } catch (const std::future_error&) {  // released already
            }
            if (window)
                WaitUntil([this] { return !window->IsListingBusy(); });
            ListingReportSeam() = nullptr;
        }
    };
    for (const bool autoSelect : {false, true}) {
        SCOPED_TRACE(autoSelect ? "Auto Select" : "no Auto Select");
        WritePreference(QStringLiteral("Auto Select Entries"), autoSelect ? 1 : 0);
        CreateWindow();
        // The window's own start listing (the folder of the last round) is over before the held one starts.
        ListFiles();
        {
            Release release;
            const std::shared_future<void> released = release.promise.get_future().share();
            auto held = std::make_shared<std::atomic<bool>>(false);
            // Only the listing started below is held: the one whose folder starts first from now on.
            auto listing = std::make_shared<std::atomic<std::thread::id>>();
            ListingReportSeam() = [held, listing, released](ListingReport::Kind kind) {
                std::thread::id none;
                if (kind == ListingReport::Kind::FolderStarted)
                    listing->compare_exchange_strong(none, std::this_thread::get_id());
                if (kind == ListingReport::Kind::RowMilestone && listing->load() == std::this_thread::get_id()
                    && !held->exchange(true))
                    released.wait();
            };
            release.window = m_window.get();

            CShellTreeCtrl& tree = m_window->FolderTree();
            tree.SelectItem(tree.SelectPath(m_files.path()));
            m_window->RefreshFileList();
            CShellListCtrl& view = m_window->ListCtrl();
            // Held, and every row sent before the hold is in the list and counted.
            const auto counted = [&] {
                const int rows = view.model()->rowCount();
                return m_window->StatusText(CMainStatusBar::CountsPane)
                       == QStringLiteral("%1 个对象 (%2 个选择)").arg(rows).arg(autoSelect ? rows : 0);
            };
            ASSERT_TRUE(WaitUntil([&] { return *held && view.model()->rowCount() >= 500 && counted(); }));
            const int shown = view.model()->rowCount();
            EXPECT_TRUE(m_window->IsListingBusy());
            EXPECT_GE(shown, 500);
            EXPECT_LT(shown, kFiles);
            EXPECT_EQ(view.rowAt(0), 0);
            EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.model()->index(0, 0))));
            EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane),
                      QStringLiteral("%1 个对象 (%2 个选择)").arg(shown).arg(autoSelect ? shown : 0));
            EXPECT_EQ(Rows().IsRowSelected(0), autoSelect);
            if (autoSelect) {
                QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  view.visualRect(view.model()->index(0, 0)).center());
                EXPECT_FALSE(Rows().IsRowSelected(0));
            }

            release.promise.set_value();
            WaitForListing();
            EXPECT_EQ(view.model()->rowCount(), kFiles);
            EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane),
                      QStringLiteral("%1 个对象 (%2 个选择)").arg(kFiles).arg(autoSelect ? kFiles : 0));
            EXPECT_EQ(Rows().GetSelectedCount(), autoSelect ? kFiles : 0);
            EXPECT_EQ(Rows().IsRowSelected(0), autoSelect);
            ASSERT_EQ(Rows().GetSortColumn(), ColName);
            QStringList ordered = NamesOnDisk(m_files.path());
            if (!Rows().GetSortAscending())
                std::reverse(ordered.begin(), ordered.end());
            EXPECT_EQ(RowNames(), ordered);
        }
        CloseWindow();
    }
}

}  // namespace
