/*
 * Helpers for the list and tree tests. A fixture opens the main window over four files sorted by
 * name, and offers lookups between row numbers, names, the selection and screen points. Free
 * functions read, drive and close popup menus from a polling timer, flush queued events and save
 * screenshots. OnNextPopup is set up before the click or key that opens a menu; its callback then
 * reads that menu with MenuTexts or picks an item with ChooseMenuItem.
 */
#include "list_tree_test_support.h"

#include "filelist/shell_list_ctrl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QTimer>

void ListCommandsTest::SetUp()
{
    MainWindowTest::SetUp();
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    // The files are created before the window, so its first listing shows all four.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        CreateFile(QString::fromLatin1(name));
    CreateWindow();
    m_window->resize(1280, 900);
    ListFiles();
    // The ASSERT below stops every test at once unless the rows already stand in name order.
    List().SetSortColumn(0, true, false, true);
    List().setFocus();
    ASSERT_EQ(OrderedNames(), (QStringList {"a.txt", "b.txt", "c.txt", "d.txt"}));
}

QStringList ListCommandsTest::OrderedNames()
{
    QStringList names;
    const CShellListModel& model = List().Model();
    for (int row = 0; row < model.GetRowCount(); ++row)
        names << model.GetItemName(row);
    return names;
}

QStringList ListCommandsTest::SelectedNames()
{
    QStringList names;
    // Names come in the order GetSelectedRows gives, not the order in which rows were selected.
    for (int row : List().Model().GetSelectedRows())
        names << List().Model().GetItemName(row);
    return names;
}

void ListCommandsTest::SelectNames(const QStringList& names)
{
    // The selection is cleared first, so only the names given end up selected.
    List().Model().SelectAllRows(false);
    for (const QString& name : names)
        List().Model().SelectRow(RowOf(name));
}

// This is a linear scan: the first row with the name wins, and -1 means no row has it.
int ListCommandsTest::RowOf(const QString& name)
{
    const CShellListModel& model = List().Model();
    for (int row = 0; row < model.GetRowCount(); ++row) {
        if (model.GetItemName(row) == name)
            return row;
    }
    return -1;
}

QPoint ListCommandsTest::RowCentre(int row)
{
    // The point is in the list's viewport coordinates, as visualRect gives them, so it suits mouse
    // events sent to the viewport.
    return List().visualRect(List().Model().index(row, 0)).center();
}

void ListCommandsTest::MakeFolder(const QString& name)
{
    ASSERT_TRUE(QDir(m_files.path()).mkpath(name));
}

QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts;
    // Submenu items are read one level deep only.
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
            continue;
        }
        texts << action->text();
        if (const QMenu* submenu = action->menu()) {
            for (const QAction* item : submenu->actions())
                texts << QStringLiteral("  ") + item->text();
        }
    }
    return texts;
}

void OnNextPopup(std::function<bool(QMenu&)> inside)
{
    // The timer polls every 20 ms, because the popup opens inside a later call that may block in
    // the menu's own event loop. It is stopped and deleted on the first visible popup, so `inside`
    // runs once.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, inside] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (!inside(*menu))
            menu->close();
    });
    timer->start();
}

bool ChooseMenuItem(QMenu& menu, const QString& text)
{
    // Top-level items are matched before a submenu's items. A submenu is entered with the Right
    // key, so it opens as it would for a user.
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
            return true;
        }
        QMenu* submenu = action->menu();
        if (!submenu)
            continue;
        for (QAction* item : submenu->actions()) {
            if (item->text() != text)
                continue;
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Right);
            submenu->setActiveAction(item);
            QTest::keyClick(submenu, Qt::Key_Return);
            return true;
        }
    }
    return false;
}

void ServePostedEvents()
{
    // Five passes also serve events that were posted by events handled in an earlier pass.
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
}

void SaveMainWindowScreenshot(const QPixmap& picture, const QString& name)
{
    const QString folder = QStringLiteral(QMK_MAINWND_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    picture.save(folder + u'/' + name + QStringLiteral(".png"));
}
