/*
 * Checks how the main window looks and lays itself out, using the MainWindowTest fixture:
 * CreateWindow builds m_window, ListFiles and SelectAllRows fill its list from m_files, and
 * CloseWindow ends it. Tests that need a fresh window for each case create and close one inside
 * their loop. Many checks wait with WaitUntil or processEvents, because the columns, style sheets
 * and layout are updated through queued events rather than at once. The pixel checks compare the
 * colour a widget paints most before and after a change.
 */
#include "main_window_fixture.h"

#include "filelist/model/list_column.h"
#include "filelist/shell_list_ctrl.h"
#include "mainwnd/criteria_group_box.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_status_bar.h"
#include "mainwnd/spin_edit.h"
#include "mainwnd/window_control_ids.h"
#include "ui/edit_browse.h"
#include "ui/mask_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

// The colour most of the widget's pixels show as the window paints it.
QColor MostPainted(QWidget* widget)
{
    // grab() renders the widget as it paints now, so a style change shows only after pending
    // events have run. The whole image rectangle is passed, so every pixel counts toward the
    // result.
    const QImage picture = widget->grab().toImage();
    return MostPaintedColour(picture, picture.rect());
}

}  // namespace

// Each stage that plans a location or times shows its columns, wide enough to read.
TEST_F(MainWindowTest, PreviewShowsTheColumnsOfTheStagesSet)
{
    // Each case names its stage for the trace, sets that stage's field through `set`, and lists
    // the list-control columns the stage must bring into view.
    struct Case {
        const char* stage;
        std::function<void(CQuillmarkDlg&, const QString& folder)> set;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"new location",
         [](CQuillmarkDlg& window, const QString& folder) {
             window.Panels().Edit(kEditNewLocation)->setText(folder + u'/');
         },
         {ColLocation}},
        {"auto date",
         [](CQuillmarkDlg& window, const QString&) { window.Panels().Combo(kComboAutoDateMode)->setCurrentIndex(1); },
         {ColCreated, ColModified, ColAccessed}},
    };
    // One file is enough: it gives the list a row whose preview the stages change.
    CreateFile(QStringLiteral("one.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // A fresh window for each case, so columns shown by the previous stage are not still
        // showing in the same control.
        CreateWindow();
        ListFiles();
        SelectAllRows();
        CShellListCtrl& list = m_window->ListCtrl();
        // m_files.path() is the folder that holds one.txt, so the new location points at a real
        // folder.
        c.set(*m_window, m_files.path());
        // Setting the text alone does not recompute. The recompute is posted, so the column checks
        // below have to wait for it.
        m_window->PostRecomputeNames();  // as leaving the field does
        for (int column : c.columns) {
            // WaitUntil polls until the posted recompute has shown the column; the streamed index
            // names the column that never appeared.
            EXPECT_TRUE(WaitUntil([&list, column] { return list.IsColumnShown(column); })) << column;
            // IsColumnShown is the control's own flag. The hidden flag and the header width check
            // what the view draws, and 20 pixels rules out a column present but too narrow to
            // read.
            EXPECT_FALSE(list.isColumnHidden(column)) << column;
            EXPECT_GT(list.horizontalHeader()->sectionSize(column), 20) << column;
        }
        CloseWindow();
    }
}

TEST_F(MainWindowTest, StatusBarKeepsOneLineForAMessageOfSeveral)
{
    CreateWindow();
    QApplication::processEvents();
    auto* bar = m_window->findChild<CMainStatusBar*>();
    ASSERT_TRUE(bar);
    QWidget* panels = &m_window->Panels();
    // The height and the panels' position are taken before the message, so any growth of the bar
    // shows as a difference.
    const int height = bar->height();
    const QPoint panelsAt = panels->mapTo(m_window.get(), QPoint());

    // The two line breaks in a row give this message three lines, one of them empty.
    const QString message = QStringLiteral("重命名完成。\n\n1 个错误。");
    m_window->SetStatusMessage(message);
    QApplication::processEvents();
    // The pane keeps the text with its line breaks; only the bar's height and the layout around it
    // must stay the same.
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), message);
    EXPECT_EQ(bar->height(), height);
    EXPECT_EQ(panels->mapTo(m_window.get(), QPoint()), panelsAt) << "the panels stay where they were";
}

// Only the panel's switch is a heading; the check boxes of an active panel look as in any other.
TEST_F(MainWindowTest, ActivePanelPaintsOnlyItsSwitchAsHeading)
{
    CreateWindow();
    CCriteriaGroupBox* box = m_window->Panels().Box(kGroupReplace);
    QCheckBox* inside = m_window->Panels().Check(kCheckReplaceMatchCase);
    // The check box's colour while its panel is still inactive.
    const QColor before = MostPainted(inside);
    // Text in the search field is what makes the replace panel active.
    m_window->Panels().Edit(kEditReplaceSearch)->setText(QStringLiteral("a"));
    // The box marks its active state with a double border in its style sheet. Waiting for that
    // shows the new style has been applied before anything is grabbed.
    ASSERT_TRUE(WaitUntil([box] { return box->styleSheet().contains(QStringLiteral("double")); }));
    // Lets the repaint that follows the style change run before the colours are read.
    QApplication::processEvents();
    EXPECT_EQ(MostPainted(inside), before);
    EXPECT_NE(MostPainted(box->EnableBox()), before) << "the switch is the panel's heading";
}

TEST_F(MainWindowTest, SpinFieldsStepWithTheirArrows)
{
    CreateWindow();
    QApplication::processEvents();
    const QList<CSpinEdit*> spins = m_window->findChildren<CSpinEdit*>();
    // The count fixes how many CSpinEdit children the window builds, so the loop below covers
    // every one of them.
    EXPECT_EQ(spins.size(), 18);
    for (CSpinEdit* spin : spins) {
        const QList<QToolButton*> arrows = spin->findChildren<QToolButton*>();
        // Each spin field must carry exactly two arrow buttons, one up and one down.
        ASSERT_EQ(arrows.size(), 2) << spin->objectName().toStdString();
        for (QToolButton* arrow : arrows) {
            // Spin fields on hidden panels may have hidden arrows, so visibility is checked only
            // for visible fields; the geometry check applies to all of them.
            if (spin->isVisible()) {
                EXPECT_TRUE(arrow->isVisible());
            }
            // The arrow's geometry is in the spin field's coordinates, so containment in rect()
            // means it sits inside the field's edges.
            EXPECT_TRUE(spin->rect().contains(arrow->geometry())) << spin->objectName().toStdString();
        }
    }
    QLineEdit* start = m_window->Panels().Edit(kEditNumberStart);
    // The numbering start field is itself a spin field, so its arrows can be clicked.
    auto* spin = qobject_cast<CSpinEdit*>(start);
    ASSERT_TRUE(spin);
    start->setText(QStringLiteral("5"));
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    // Any arrow that is not the up arrow is taken as the down one. With exactly two arrows,
    // checked above, both pointers end up set.
    for (QToolButton* arrow : spin->findChildren<QToolButton*>())
        (arrow->arrowType() == Qt::UpArrow ? up : down) = arrow;
    ASSERT_TRUE(up && down);
    // Starting from 5: up gives 6, then two downs give 5 and then 4.
    up->click();
    EXPECT_EQ(start->text(), QStringLiteral("6"));
    down->click();
    down->click();
    EXPECT_EQ(start->text(), QStringLiteral("4"));
}

// The number fields are masked edits: a key outside the mask types nothing, a paste is checked
// trimmed and pasted as it stands, and the fields without a mask take any text, as before.
TEST_F(MainWindowTest, NumberFieldsAreMaskedEdits)
{
    CreateWindow();
    m_window->activateWindow();
    // The window must be active for the key clicks and the Ctrl+V paste to reach the focused
    // field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    struct Case {
        int field;
        const char* clipboard;
        const char* typed;
        const char* expected;
    };
    // Traced: " 12 " trims to a valid number, so it is pasted with its blanks, and of "a-7" only
    // "-7" types. "12a" is refused, so only the 3 of "x3" types. "1 2" has an inner blank and is
    // refused. The last field takes any text, even though it is a CMaskEdit.
    const Case cases[] = {
        {kEditInsertPosition, " 12 ", "a-7", " 12 -7"}, {kEditDateOffsetHours, "12a", "x3", "3"},
        {kEditNumberInsertPosition, "-4", "", "-4"},    {kEditNumberIncrement, "1 2", "5", "5"},
        {kEditNumberStart, "12a", "b", "12ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit* field = m_window->Panels().Edit(static_cast<CriteriaEditId>(c.field));
        ASSERT_TRUE(qobject_cast<CMaskEdit*>(field));
        field->setFocus();
        // Clearing first means each case starts from an empty field, whatever the previous one
        // left.
        field->clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        // Ctrl+V goes through the field's own paste handling, where the clipboard text is checked.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.expected));
    }
    // Criteria put into the fields (a favourites file, a reset) set no text a field's mask refuses.
    RenameCriteria criteria;
    FavouriteSelections filters;
    // SaveSetup fills criteria and filters from the current fields, so the load below changes only
    // the two values set next.
    m_window->Panels().SaveSetup(criteria, filters);
    // "x5" fails the insert position's mask, while the start field, which has no mask, takes it.
    criteria.add.insertPosition = QStringLiteral("x5");
    criteria.numbering.start = QStringLiteral("x5");
    // The field is set to 3 first, so a refused value shows as 3 staying in place.
    m_window->Panels().Edit(kEditInsertPosition)->setText(QStringLiteral("3"));
    m_window->Panels().LoadSetup(criteria, filters);
    EXPECT_EQ(m_window->Panels().Edit(kEditInsertPosition)->text(), QStringLiteral("3"));
    EXPECT_EQ(m_window->Panels().Edit(kEditNumberStart)->text(), QStringLiteral("x5"));

    // The arrows still step a masked field.
    QLineEdit* position = m_window->Panels().Edit(kEditInsertPosition);
    // The Up key steps the masked field from -1 to 0, across zero.
    position->setText(QStringLiteral("-1"));
    QTest::keyClick(position, Qt::Key_Up);
    EXPECT_EQ(position->text(), QStringLiteral("0"));
}

// Started again in the layout it was closed in, the window keeps the caption and path box over the tree.
TEST_F(MainWindowTest, RestartInExpandedLayoutKeepsCaptionAndPathBox)
{
    // One round for each expanded layout command.
    for (int command : {kCommandExpandList, kCommandMaximiseList}) {
        SCOPED_TRACE(command);
        CreateWindow();
        m_window->OnCommand(command);
        // Closing and creating the window again makes it start in the layout it was closed in.
        CloseWindow();
        CreateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QWidget* caption = m_window->findChild<QWidget*>(ControlName(kControlCaption));
        ASSERT_TRUE(caption);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_TRUE(m_window->PathBox().isVisible());
        // At least 120 pixels wide, so the path box is not squeezed to nothing beside the caption.
        EXPECT_GE(m_window->PathBox().width(), 120);
        // QMK_GALLERY_DIR is a folder fixed at build time; mkpath creates it if it is absent.
        const QString folder = QStringLiteral(QMK_GALLERY_DIR);
        QDir().mkpath(folder);
        // A screenshot of each layout is saved under its own name for viewing. Nothing is asserted
        // on it.
        m_window->grab().save(folder
                              + (command == kCommandExpandList ? QStringLiteral("/expanded_layout.png")
                                                               : QStringLiteral("/maximised_layout.png")));
        CloseWindow();
    }
}
