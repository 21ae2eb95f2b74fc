#include "main_window_fixture.h"

#include "app/core/ini_file.h"
#include "app/favourites/favourites_file.h"
#include "filelist/model/list_column.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "hostile_files.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialog_zoom.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_menu.h"
#include "mainwnd/main_status_bar.h"
#include "mainwnd/window_control_ids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

TEST_F(MainWindowTest, ClosingSavesPreferencesAndLayout)
{
    CreateWindow();
    m_window->resize(1200, 820);
    CloseWindow();

    EXPECT_TRUE(QFileInfo::exists(m_iniPath));
    CINIFile ini;
    ini.SetPath(m_iniPath);
    EXPECT_EQ(ini.GetInt(QStringLiteral("Preferences"), QStringLiteral("Display Warning Message"), -1), 1);
    EXPECT_TRUE(m_profile->readBinary(QStringLiteral("Main Window"), QStringLiteral("WindowPlacement")).has_value());
    EXPECT_EQ(m_profile->integer(QStringLiteral("Settings"), QStringLiteral("firstrun"), 1), 0);
}

// Every save of the close has reached the disk by the time the close returns: the folder listed, the
// favourites file saved at exit and the recent files, the sort, the list's columns and the window's placement,
// each with the value the window held.
TEST_F(MainWindowTest, ClosingHasSavedEveryValueWhenItReturns)
{
    const QString favourite = m_settings.filePath(QStringLiteral("set.qmk"));
    ASSERT_TRUE(WriteFavouritesFile(favourite, FavouriteSetup()));
    {
        CINIFile ini;
        ini.SetPath(m_iniPath);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Preferences"), QStringLiteral("Favourite Path"), favourite));
    }
    WritePreference(QStringLiteral("Auto Save Favourite On Exit"), 1);
    CreateFile(QStringLiteral("a.txt"));
    CreateWindow();
    ListFiles();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("x_"));
    m_profile->removeSection(QStringLiteral("Recent File List"));
    m_window->resize(1100, 800);
    m_window->ListCtrl().horizontalHeader()->resizeSection(0, 321);
    m_window->ListCtrl().SetSortColumn(ColSize, false, false, false);
    const QByteArray placement = m_window->saveGeometry();
    m_window->OnCommand(kCommandExit);

    const ProfileStore profile(m_profile->filePath());
    EXPECT_EQ(profile.string(QStringLiteral("Settings"), QStringLiteral("last_path_selected")), m_files.path());
    EXPECT_EQ(profile.integer(QStringLiteral("Main Window"), QStringLiteral("Col Name"), -1), 321);
    EXPECT_EQ(profile.integer(QStringLiteral("Main Window"), QStringLiteral("列 0"), -1), 0);
    EXPECT_EQ(profile.readBinary(QStringLiteral("Main Window"), QStringLiteral("WindowPlacement")), placement);
    EXPECT_EQ(profile.string(QStringLiteral("Recent File List"), QStringLiteral("File1")), favourite);
    EXPECT_EQ(ReadFavouritesFile(favourite).criteria.add.prefix, QStringLiteral("x_"));
    CINIFile ini;
    ini.SetPath(m_iniPath);
    EXPECT_EQ(ini.GetInt(QStringLiteral("Preferences"), QStringLiteral("Sort Column"), -1), ColSize);
    EXPECT_EQ(ini.GetInt(QStringLiteral("Preferences"), QStringLiteral("Sort Dir"), -1), 0);
}

namespace {

class HostileProfileWindowTest : public MainWindowTest, public testing::WithParamInterface<HostileFileCase> { };

}  // namespace

// A profile that is no file gets one message at start, from its reading; the layout saved at the close is
// refused without a second one, and what stands there is left as it was.
TEST_P(HostileProfileWindowTest, OneMessageAndTheFileIsNeverWrittenThrough)
{
    const QString path = m_settings.filePath(QStringLiteral("hostile.conf"));
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, path));
    m_profile = std::make_unique<ProfileStore>(path);
    {
        const ModalBoxWatcher boxes;
        CreateWindow();
        m_window->resize(900, 700);
        CloseWindow();
        EXPECT_EQ(boxes.Texts(),
                  QStringList {"File " + path + QStringLiteral(" could not be opened. It is not a regular file.")});
    }
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(GetParam().kind == HostileFile::Fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode), true);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileProfileWindowTest, testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A later start without a saved placement (the last one was killed) takes the default size, which is
// taller than a small laptop's screen: the window is brought within it, fitted as the program fits it.
TEST_F(MainWindowTest, AStartWithoutAPlacementFitsTheScreen)
{
    m_profile->writeInteger(QStringLiteral("Settings"), QStringLiteral("firstrun"), 0);
    CCustomOccManager::Instance().Install();
    CreateWindow();
    CCustomOccManager::Instance().Uninstall();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(area.height(), 860);
    EXPECT_TRUE(area.contains(m_window->geometry())) << m_window->geometry().top();
    EXPECT_GT(m_window->geometry().top(), area.top()) << "no room left for the title bar";
}

// Every control on show has painted once before the window is exposed: its first frame on the screen finds
// the glyphs, icons and the style's pictures ready instead of leaving the mapped window blank meanwhile.
TEST_F(MainWindowTest, EveryControlHasPaintedBeforeTheWindowIsExposed)
{
    class PaintWatch : public QObject {
    public:
        explicit PaintWatch(QWidget* window) : m_window(window) { }
        int ShownAtExpose() const { return m_shown; }
        // The controls on show when the window was exposed that had not painted by then.
        const QStringList& UnpaintedAtExpose() const { return m_unpainted; }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (m_exposed)
                return false;
            if (event->type() == QEvent::Paint) {
                m_painted.insert(watched);
            } else if (event->type() == QEvent::Expose && watched == m_window->windowHandle()) {
                m_exposed = true;
                for (QWidget* control : m_window->findChildren<QWidget*>()) {
                    if (!control->isVisible() || control->visibleRegion().isEmpty())
                        continue;
                    ++m_shown;
                    if (!m_painted.contains(control))
                        m_unpainted << QString::fromLatin1(control->metaObject()->className()) + u' '
                                           + control->objectName();
                }
            }
            return false;
        }

    private:
        QWidget* m_window;
        bool m_exposed = false;
        int m_shown = 0;
        QSet<QObject*> m_painted;
        QStringList m_unpainted;
    };
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QString());
    PaintWatch watch(m_window.get());
    qApp->installEventFilter(&watch);
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    qApp->removeEventFilter(&watch);
    ASSERT_GT(watch.ShownAtExpose(), 100);
    EXPECT_EQ(watch.UnpaintedAtExpose(), QStringList());
}

TEST_F(MainWindowTest, LayoutFlagsAreRestoredAtTheNextStart)
{
    CreateWindow();
    m_window->OnMaximiseList();
    EXPECT_TRUE(m_window->IsListExpanded());
    EXPECT_TRUE(m_window->IsListMaximised());
    CloseWindow();

    CreateWindow();
    EXPECT_TRUE(m_window->IsListExpanded());
    EXPECT_TRUE(m_window->IsListMaximised());
    m_window->OnMaximiseList();
    EXPECT_FALSE(m_window->IsListExpanded());
    EXPECT_FALSE(m_window->IsListMaximised());
    m_window->OnExpandList();
    EXPECT_TRUE(m_window->IsListExpanded());
    EXPECT_FALSE(m_window->IsListMaximised());
}

TEST_F(MainWindowTest, EnterAndEscapeNeverCloseTheWindow)
{
    CreateWindow();
    QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(prefix, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(prefix, &release);
    }
    QApplication::processEvents();
    EXPECT_TRUE(m_window->isVisible());
}

// A window ended without its Cancel (a test, a handed-over end) loses its focused field while its members go.
TEST_F(MainWindowTest, AWindowDestroyedWithItsFocusInAFieldEndsCleanly)
{
    CreateWindow();
    m_window->activateWindow();
    QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
    prefix->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == prefix; }));
    m_window.reset();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// Escape during a long listing (a real system folder with its subfolders) stops it and says so.
TEST_F(MainWindowTest, EscapeStopsAListingAndSaysSo)
{
    CreateWindow();
    m_window->Panels().Check(kCheckFilterSubfolders)->setChecked(true);
    CShellTreeCtrl& tree = m_window->FolderTree();
    tree.SelectItem(tree.SelectPath(QStringLiteral("/usr")));
    m_window->RefreshFileList();
    ASSERT_TRUE(m_window->IsListingBusy());
    QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Escape);
    WaitForListing();
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("Scan aborted - list may be incomplete"));
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(MainWindowTest, EmptyFolderShowsZeroCountsAndNoRename)
{
    CreateWindow();
    ListFiles();
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane), QStringLiteral("0 个对象 (0 个选择)"));
    EXPECT_FALSE(m_window->findChild<QWidget*>(ControlName(kControlRenameButton))->isEnabled());
}

TEST_F(MainWindowTest, ChoosingAFolderListsItsFiles)
{
    CreateFile(QStringLiteral("alpha.txt"));
    CreateFile(QStringLiteral("报告.doc"));
    CreateWindow();
    ListFiles();
    EXPECT_EQ(RowNames(), (QStringList {QStringLiteral("alpha.txt"), QStringLiteral("报告.doc")}));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane), QStringLiteral("2 个对象 (0 个选择)"));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), m_files.path());
}

// The program runs its window modally; "总在最前面" switched on and off many times inside that loop
// keeps the window up and the loop running, and only the exit path ends it.
TEST_F(MainWindowTest, AlwaysOnTopTogglesWhileTheProgramRuns)
{
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QString());
    QAction* command = m_window->MainMenu().Action(kCommandAlwaysOnTop);
    ASSERT_NE(command, nullptr);
    QList<bool> onTop;
    bool visibleThroughout = true;
    bool exitedByCommand = false;
    QRect before;
    // One toggle per pass of the loop, so that a loop ended by a toggle shows in the count.
    QTimer toggler;
    QObject::connect(&toggler, &QTimer::timeout, [&] {
        if (onTop.size() == 6) {
            toggler.stop();
            EXPECT_EQ(m_window->geometry(), before);
            exitedByCommand = true;
            m_window->OnCancel();
            return;
        }
        m_window->UpdateCommandStates();
        command->trigger();
        visibleThroughout = visibleThroughout && m_window->isVisible();
        onTop << (m_window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint) && m_window->IsAlwaysOnTop()
                  && command->isChecked());
    });
    QTimer::singleShot(0, m_window.get(), [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        before = m_window->geometry();
        toggler.start(10);
    });
    m_window->exec();
    toggler.stop();
    EXPECT_TRUE(exitedByCommand);
    EXPECT_TRUE(visibleThroughout);
    EXPECT_EQ(onTop, (QList<bool> {true, false, true, false, true, false}));
}

// With the switch on, the window comes back on top where it was, start after start.
TEST_F(MainWindowTest, AlwaysOnTopWindowStartsWhereItWas)
{
    CreateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->MainMenu().Action(kCommandAlwaysOnTop)->trigger();
    m_window->move(120, 90);
    const QRect placed = m_window->geometry();
    CloseWindow();
    for (int start = 0; start < 3; ++start) {
        CreateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        EXPECT_TRUE(m_window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(m_window->geometry(), placed) << start;
        CloseWindow();
    }
}

namespace {

// Ends the session as the named dialog is about to show: a logout that came while the dialog was being built,
// before there was a question to close.
class EndSessionAsDialogShows : public QObject {
public:
    EndSessionAsDialogShows(CQuillmarkDlg& window, const QString& dialogName) : m_window(window), m_name(dialogName)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_name) {
            qApp->removeEventFilter(this);
            m_window.EndSession();
        }
        return false;
    }

private:
    CQuillmarkDlg& m_window;
    QString m_name;
};

}  // namespace

TEST_F(MainWindowTest, AQuestionThatShowsAfterTheSessionBeganToEndIsClosed)
{
    WritePreference(QStringLiteral("Auto Save Favourite On Exit"), 1);
    CreateWindow();
    const EndSessionAsDialogShows logout(*m_window, QStringLiteral("FavouritesFileDialog"));
    // Fails the test instead of waiting for ever on a question nobody answers.
    bool leftOpen = false;
    QTimer unanswered;
    unanswered.setSingleShot(true);
    QObject::connect(&unanswered, &QTimer::timeout, [&leftOpen] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            dialog->reject();
        }
    });
    unanswered.start(30'000);
    m_window->OnCancel();
    EXPECT_FALSE(leftOpen) << "the Save As question stayed open after the session began to end";
}
