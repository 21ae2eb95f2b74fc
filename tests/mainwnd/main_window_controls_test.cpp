#include "main_window_commands_fixture.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "pointer_move.h"

#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialog_zoom.h"
#include "mainwnd/last_crash_notice.h"
#include "mainwnd/quillmark_app.h"
#include "ui/colour_ref.h"
#include "ui/dialog_bottom_colours.h"
#include "ui/edit_browse.h"
#include "ui/gradient_static.h"
#include "ui/help_text_popup.h"
#include "ui/help_tooltip.h"
#include "ui/xhtml_static_qmk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

void SaveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = QStringLiteral(QMK_MAINWND_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

QWidget* Control(QWidget* window, int id)
{
    return window->findChild<QWidget*>(ControlName(id));
}

// Runs the action on the next modal box once it shows, then presses its first button.
void OnNextBox(const std::function<void(QWidget*)>& action)
{
    ServeNextModal([action](QWidget& box) {
        action(&box);
        if (auto* button = box.findChild<QAbstractButton*>())
            button->click();
    });
}

QString BoxText(QWidget* box)
{
    if (auto* message = qobject_cast<QMessageBox*>(box))
        return message->text();
    return LabelTexts(*box).join(QString());
}

}  // namespace

TEST_F(MainWindowTest, EveryControlOfTheWindowIsInPlace)
{
    CreateWindow();
    m_window->resize(1500, 900);
    QApplication::processEvents();
    for (int id : {kControlCaption, kControlPathBox, kControlFolderUp, kControlFilterIcon, kControlCriteriaLine,
                   kControlButtonsLine, kControlHintLabel, kControlProductLine, kControlBottomBar, kControlHelpButton,
                   kControlMaximiseButton, kControlResetButton, kControlRevertButton, kControlPreviewButton,
                   kControlRenameButton}) {
        QWidget* control = Control(m_window.get(), id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(m_window->findChildren<QWidget*>(ControlName(id)), QList<QWidget*> {control}) << id;
        EXPECT_TRUE(control->isVisible()) << id;
    }
    EXPECT_FALSE(m_window->windowIcon().isNull());
    EXPECT_FALSE(static_cast<QLabel*>(Control(m_window.get(), kControlFilterIcon))->pixmap().isNull());
    EXPECT_FALSE(m_window->RevertButton()->isEnabled());
    EXPECT_TRUE(m_window->FolderUpButton()->isEnabled());
    EXPECT_TRUE(m_window->PreviewButton()->isEnabled());
    EXPECT_TRUE(m_window->HelpButton()->isEnabled());
    EXPECT_FALSE(m_window->PathBox().Edit()->isReadOnly());
    EXPECT_TRUE(m_window->ProductLine()->HtmlText().contains(QStringLiteral("app:CHECK_FOR_UPDATES")));
    SaveScreenshot(m_window.get(), QStringLiteral("main_window_controls"));

    // The product line gives way when the window is too narrow for it beside the buttons. The number fields'
    // whole values keep the window wider than the smallest step's threshold: the largest step's is looked at.
    CloseWindow();
    m_fontStep = 3;
    CreateWindow();
    m_window->resize(1400, 900);
    QApplication::processEvents();
    ASSERT_EQ(m_window->width(), 1400);
    EXPECT_FALSE(m_window->ProductLine()->isVisible());
}

TEST_F(MainWindowTest, FirstRunHintShowsOnlyAtTheFirstStart)
{
    CreateWindow();
    EXPECT_TRUE(m_window->HintLabel()->isVisible());
    EXPECT_TRUE(m_window->HintLabel()->HtmlText().contains(QStringLiteral("单击 '?' 获取帮助")));
    CloseWindow();
    CreateWindow();
    EXPECT_FALSE(m_window->HintLabel()->isVisible());
}

TEST_F(MainWindowCommandsTest, HtmlLinksOfTheBottomReachTheWindow)
{
    CreateWindow();
    // The about box the first link opens is modal: it closes as soon as it shows.
    const ModalDriver<> closer(ModalTimes::EveryTick, [](QWidget& modal) { modal.close(); });
    EXPECT_TRUE(m_window->BottomBar()->HtmlText().contains(QStringLiteral("app:ABOUT_BOX")));
    EXPECT_TRUE(m_window->BottomBar()->GotoURL(QStringLiteral("app:ABOUT_BOX")));
    EXPECT_TRUE(m_window->ProductLine()->GotoURL(QStringLiteral("app:CHECK_FOR_UPDATES")));
    // Local files never open from a link.
    EXPECT_FALSE(m_window->BottomBar()->GotoURL(QStringLiteral("file:///etc/passwd")));
}

TEST_F(MainWindowTest, PreviewButtonShowsThePlannedRenames)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    CreateFile(QStringLiteral("one.txt"));
    CreateWindow();
    ListFiles();
    SelectAllRows();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));

    PressInNextDialog(QStringLiteral("1334"));  // the preview's rename button
    m_window->PreviewButton()->click();
    EXPECT_TRUE(WaitUntil([this] { return QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))); }));
}

TEST_F(MainWindowTest, FreeTextFieldsGetTheHelpTooltip)
{
    CreateWindow();
    QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
    prefix->setText(QStringLiteral("前缀文本"));
    MovePointerOnto(prefix);
    ASSERT_TRUE(WaitUntil([this] { return m_window->FieldTooltip()->TipWindow() != nullptr; }));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(prefix, &leave);
    EXPECT_EQ(m_window->FieldTooltip()->TipWindow(), nullptr);

    // A number field is not free text.
    MovePointerOnto(m_window->Panels().Edit(kEditMinNameLength));
    const QDeadlineTimer waited(1500);
    while (!waited.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(m_window->FieldTooltip()->TipWindow(), nullptr);
}

// The viewer beside the program's running window: input from the window system reaches it although the
// main window runs modally, and closing it switches the option off, which the next start remembers.
TEST_F(MainWindowTest, PictureViewerOptionOpensTheViewerAndClosingItSwitchesItOff)
{
    WritePreference(QStringLiteral("Display Picture Viewer"), 1);
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QString());
    QTimer::singleShot(0, m_window.get(), [this] {
        CPictureViewer* viewer = m_window->PictureViewer();
        EXPECT_TRUE(viewer->IsActive());
        if (QTest::qWaitForWindowExposed(viewer)) {
            // Escape hides it as its close box does, and reaches it only when nothing blocks its window.
            QTest::keyClick(viewer->windowHandle(), Qt::Key_Escape);
            EXPECT_FALSE(viewer->isVisible());
            EXPECT_FALSE(viewer->IsActive());
            EXPECT_EQ(m_window->Preferences().displayPictureViewer, 0);
        } else {
            ADD_FAILURE() << "the viewer never showed";
        }
        m_window->OnCancel();
    });
    m_window->exec();
    m_window.reset();

    CreateWindow();
    EXPECT_FALSE(m_window->PictureViewer()->isVisible());
    EXPECT_FALSE(m_window->PictureViewer()->IsActive());
}

// The main window's keys work from the viewer as from the main window: Ctrl+W there switches the viewer
// off, F9 maximises the list.
TEST_F(MainWindowTest, MainWindowKeysReachItFromTheViewer)
{
    WritePreference(QStringLiteral("Display Picture Viewer"), 1);
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QString());
    QTimer::singleShot(0, m_window.get(), [this] {
        CPictureViewer* viewer = m_window->PictureViewer();
        viewer->activateWindow();
        if (QTest::qWaitForWindowActive(viewer)) {
            const bool maximised = m_window->IsListMaximised();
            QTest::keyClick(viewer->windowHandle(), Qt::Key_F9);
            EXPECT_NE(m_window->IsListMaximised(), maximised);
            QTest::keyClick(viewer->windowHandle(), Qt::Key_W, Qt::ControlModifier);
            EXPECT_FALSE(viewer->isVisible());
            EXPECT_FALSE(viewer->IsActive());
            EXPECT_EQ(m_window->Preferences().displayPictureViewer, 0);
        } else {
            ADD_FAILURE() << "the viewer never became the active window";
        }
        m_window->OnCancel();
    });
    m_window->exec();
}

TEST_F(MainWindowTest, MissingRecentFavouriteShowsTheErrorBox)
{
    CreateWindow();
    QString shown;
    OnNextBox([&](QWidget* box) { shown = BoxText(box); });
    EXPECT_FALSE(CQuillmarkApp::OpenDocumentFile(*m_window, m_files.filePath(QStringLiteral("gone.qmk"))));
    EXPECT_EQ(shown, QStringLiteral("打开最近使用过的收藏有一个错误"));
}

TEST_F(MainWindowTest, LastCrashIsToldOnceInAWindow)
{
    const QString report = m_files.filePath(QStringLiteral("quillmark.rpt"));
    QFile(report).open(QIODevice::WriteOnly);
    const QString notePath = QDir(qEnvironmentVariable("QMK_DATA_DIR")).filePath(QStringLiteral("last_crash"));
    QFile note(notePath);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(report.toUtf8() + '\n');
    note.close();

    CreateWindow();
    QString shown;
    OnNextBox([&](QWidget* box) { shown = BoxText(box); });
    ScheduleLastCrashNotice(*m_window);
    EXPECT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains(report));
    EXPECT_FALSE(QFileInfo::exists(notePath));
}

// The journal of a run that was killed while a temporary copy stood in the listed folder.
TEST_F(MainWindowTest, ATemporaryCopyLeftByAKilledRunIsToldOnceInAWindow)
{
    const QString journal = m_settings.filePath(QStringLiteral("journal"));
    ASSERT_TRUE(QDir().mkpath(journal));
    QFile notes(journal + QStringLiteral("/temporaries-4242"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QFile::encodeName(m_files.path() + u'/').toHex() + '\n');
    notes.close();
    CreateFile(QStringLiteral(".qmk-4242-1-x1.tmp"));

    CreateWindow();
    QString shown;
    OnNextBox([&](QWidget* box) { shown = BoxText(box); });
    ScheduleLeftTemporariesNotice(*m_window, {QFile::encodeName(journal)});
    EXPECT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains(FilePath(QStringLiteral(".qmk-4242-1-x1.tmp"))));
    EXPECT_FALSE(notes.exists());
}

// A dialog whose rows need more height than the work area gives is shown at a lower zoom; the
// lowered zoom stays for the next dialogs, and a dialog that fits changes nothing.
TEST(DialogZoom, TallDialogLowersTheZoomForGood)
{
    CCustomOccManager manager;
    const QFont startFont = QApplication::font();
    QFont desktop = startFont;
    desktop.setPointSize(12);
    manager.Configure(DialogFontSettings {QString(), 12, 0}, desktop);

    auto makeDialog = [] {
        auto* dialog = new QDialog;
        auto* layout = new QVBoxLayout(dialog);
        for (int i = 0; i < 30; ++i)
            layout->addWidget(new QLabel(QStringLiteral("第 %1 行").arg(i), dialog));
        return std::unique_ptr<QDialog>(dialog);
    };
    auto tall = makeDialog();
    const int needed = tall->minimumSizeHint().height();

    manager.PreCreateDialog(tall.get(), QRect(0, 0, 800, needed + 10));
    EXPECT_EQ(manager.Zoom(), 0);

    manager.PreCreateDialog(tall.get(), QRect(0, 0, 800, needed * 9 / 10));
    EXPECT_LT(manager.Zoom(), 0);
    EXPECT_GE(manager.Zoom(), CCustomOccManager::kLowestZoom);
    EXPECT_LE(tall->minimumSizeHint().height(), needed * 9 / 10);
    EXPECT_EQ(QApplication::font().pointSize(), 12 + manager.Zoom());

    // However small the work area, three steps are the most.
    auto another = makeDialog();
    manager.PreCreateDialog(another.get(), QRect(0, 0, 800, 20));
    EXPECT_EQ(manager.Zoom(), CCustomOccManager::kLowestZoom);
    EXPECT_EQ(another->font().pointSize(), 12 - 3);
    QApplication::setFont(startFont);
}

// The bar between tree and list: a drag shows only its outline until it ends, Escape ends it where
// it stands, the tree keeps 10 pixels, and the position is kept for the next start.
TEST_F(MainWindowTest, TreeListBarDragsEndsOnEscapeAndIsKept)
{
    const QString section = QStringLiteral("Main Window");
    const QString value = QStringLiteral("Splitter Left");
    CreateWindow();
    m_window->resize(1300, 900);
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QWidget* bar = Control(m_window.get(), kControlSplitter);
    QWidget* tree = Control(m_window.get(), kControlFolderTree);
    QWidget* list = Control(m_window.get(), kControlFileList);
    ASSERT_TRUE(bar && tree && list);
    const auto expectPanesBesideBar = [&] {
        EXPECT_EQ(tree->geometry().right(), bar->x() - 2);
        EXPECT_EQ(list->x(), bar->geometry().right() + 2);
        EXPECT_EQ(list->geometry().right(), bar->parentWidget()->width() - 1);
    };
    expectPanesBesideBar();
    const int start = bar->x();
    const QPoint grip(2, 20);

    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(-100, 0));
    EXPECT_EQ(bar->x(), start);  // only the outline follows the mouse
    EXPECT_FALSE(m_profile->hasValue(section, value));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_Escape);
    EXPECT_EQ(bar->x(), start - 100);
    expectPanesBesideBar();
    EXPECT_EQ(m_profile->integer(section, value, -1), start - 100);
    EXPECT_TRUE(m_window->isVisible());
    // The release after Escape belongs to no drag, and keys reach the window again.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(-100, 0));
    EXPECT_EQ(bar->x(), start - 100);

    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(-2000, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(-2000, 0));
    EXPECT_EQ(bar->x(), tree->x() + 10);
    expectPanesBesideBar();

    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(5000, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(5000, 0));
    EXPECT_EQ(list->geometry().right() - bar->geometry().right(), 10);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(-300, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(-300, 0));
    const int kept = bar->x();
    EXPECT_EQ(m_profile->integer(section, value, -1), kept);

    // Hiding the tree folds the bar away without forgetting where it stood.
    m_window->OnShowHideTree();
    EXPECT_FALSE(tree->isVisible());
    EXPECT_LT(list->x(), 10);
    EXPECT_EQ(m_profile->integer(section, value, -1), kept);
    m_window->OnShowHideTree();
    EXPECT_EQ(bar->x(), kept);
    expectPanesBesideBar();

    CloseWindow();
    CreateWindow();
    m_window->resize(1300, 900);
    QApplication::processEvents();
    bar = Control(m_window.get(), kControlSplitter);
    EXPECT_EQ(bar->x(), kept);
}

// The script editor opened from the window: headings and labels in the program's HTML control, the
// pale rule and the note band at the bottom under the buttons, the caption with its picture.
TEST_F(MainWindowCommandsTest, ScriptEditorShowsItsHtmlLabelsRuleNoteAndCaptionPicture)
{
    Open();
    bool served = false;
    m_modals.Queue([&served](QWidget* dialog) {
        served = true;
        const QPair<int, QString> labels[] = {
            {1263, QStringLiteral("<b>Javascript 代码:</b>")},
            {1264, QStringLiteral("<b>测试代码:</b>")},
            {1285, QStringLiteral("从 :")},
            {1286, QStringLiteral("到 :<br>(之后执行代码)")},
        };
        for (const auto& [id, html] : labels) {
            auto* label = dialog->findChild<CXHTMLStaticQMK*>(ControlName(id));
            ASSERT_TRUE(label) << id;
            EXPECT_EQ(label->HtmlText(), html);
            EXPECT_TRUE(label->isVisible()) << id;
        }
        auto* rule = dialog->findChild<CXHTMLStaticQMK*>(ControlName(1266));
        auto* note = dialog->findChild<CXHTMLStaticQMKBottom*>(ControlName(1272));
        auto* caption = dialog->findChild<CPLGradientStatic*>(ControlName(1267));
        auto* ok = dialog->findChild<QAbstractButton*>(ControlName(1));
        ASSERT_TRUE(rule && note && caption && ok);
        EXPECT_TRUE(note->HtmlText().startsWith(QStringLiteral("重新命名时 JavaScript 重命名将被应用。")));
        EXPECT_GT(rule->y(), ok->geometry().bottom());
        EXPECT_GT(note->y(), rule->y());

        const QImage picture = dialog->grab().toImage();
        const QRect ruleLine(rule->x() + 12, rule->y() + 4, rule->width() - 24, 1);
        EXPECT_EQ(MostPaintedColour(picture, ruleLine), QColor(0xD0, 0xD6, 0xE5));
        EXPECT_EQ(MostPaintedColour(picture, note->geometry()), ToQColor(DialogBottomBackground()));
        // The picture sits 10 pixels from the caption's right end, 32 square, centred on its height.
        EXPECT_EQ(caption->m_iconSize, 32);
        const QImage icon = caption->m_icon.pixmap(32, 32).toImage();
        ASSERT_FALSE(icon.isNull());
        const QPoint origin(caption->geometry().right() + 1 - 10 - 32, caption->y() + (caption->height() - 32) / 2);
        int opaque = 0;
        int shown = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                if (qAlpha(icon.pixel(x, y)) != 255)
                    continue;
                ++opaque;
                shown += picture.pixel(origin + QPoint(x, y)) == icon.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(shown, opaque / 2);
        SaveScreenshot(dialog, QStringLiteral("script_editor"));
        static_cast<QDialog*>(dialog)->reject();
    });
    Press(QStringLiteral("Ctrl+F7"));
    EXPECT_TRUE(served);
}

// Shift+F1 on a focused control shows its help line on pale yellow at the mouse pointer; a key closes
// it, and a control without a line shows nothing.
TEST_F(MainWindowCommandsTest, ShiftF1ShowsTheFocusedControlsHelpLine)
{
    Open();
    struct Case {
        int control;
        const char* begins;  // empty: no popup
    };
    const Case cases[] = {
        {kEditInsertPosition, "插入文本的位置"},
        {kComboCaseMode, "更改名称的大小写"},
        {kControlPathBox, "当前文件夹的路径"},
        {kControlFileList, "当前文件夹中的项目"},
        {kControlRefreshMask, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* control = Control(m_window.get(), c.control);
        ASSERT_TRUE(control);
        // The path box takes the focus in the edit inside it.
        QWidget* focus = c.control == kControlPathBox ? control->findChild<QLineEdit*>() : control;
        ASSERT_TRUE(focus);
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus());
        Press(QStringLiteral("Shift+F1"));
        CHelpTextPopup* popup = CHelpTextPopup::Current();
        if (*c.begins == 0) {
            EXPECT_FALSE(popup);
            continue;
        }
        ASSERT_TRUE(popup);
        ASSERT_TRUE(WaitUntil([popup] { return popup->isVisible(); }));
        EXPECT_TRUE(popup->Text().startsWith(QString::fromUtf8(c.begins))) << popup->Text().toStdString();
        EXPECT_EQ(MostPaintedColour(popup->grab().toImage(), popup->rect()), QColor(0xFF, 0xFF, 0xD0));
        if (c.control == kEditInsertPosition)
            SaveScreenshot(popup, QStringLiteral("help_popup"));
        QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([] { return CHelpTextPopup::Current() == nullptr; }));
        EXPECT_TRUE(m_window->isVisible());
    }
}
