/*
 * Exercises the main window's rename criteria panels. It covers edits typed into their fields, how
 * combos and linked fields follow those edits, resets and saving, a panel's layout as it lights
 * up, and the preview that recomputes new names. RecomputeCounter watches the window's events to
 * show that a burst of edits folds into a single preview run. Type feeds a field one character at
 * a time and emits textEdited by hand, so the panels react as they would to real typing. Every
 * test builds its window through the MainWindowTest fixture and polls with WaitUntil wherever the
 * preview has not yet caught up.
 */
#include "main_window_fixture.h"

#include "engine/preview/recompute_request.h"
#include "filelist/model/list_column.h"
#include "filelist/shell_list_ctrl.h"
#include "mainwnd/criteria_group_box.h"
#include "mainwnd/criteria_panels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <array>

namespace {

// Counts the recompute requests that reach the window, which is one per preview run: a run removes
// whatever requests are still queued.
class RecomputeCounter : public QObject {
public:
    // Public so that the test can read it after removing the filter.
    int delivered = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == kRecomputeNamesEvent)
            ++delivered;
        // Returning false passes every event on, so watching does not change what the window does.
        return false;
    }
};

void Type(QLineEdit* edit, const QString& text)
{
    for (QChar c : text) {
        edit->insert(QString(c));
        // QLineEdit::insert does not emit textEdited, the signal the panels react to, so it is
        // emitted after each character to copy real typing.
        emit edit->textEdited(edit->text());
    }
}

}  // namespace

TEST_F(MainWindowTest, BurstOfCriteriaEditsCostsOnePreviewRun)
{
    CreateFile(QStringLiteral("a.txt"));
    CreateFile(QStringLiteral("b.txt"));
    CreateWindow();
    ListFiles();
    SelectAllRows();
    // The listing and the preview it starts must be finished, and their events drained, so that
    // the counter only sees requests caused by the typing below.
    ASSERT_TRUE(WaitUntil([this] { return !m_window->IsListingInProgress(); }));
    QApplication::processEvents();

    RecomputeCounter counter;
    m_window->installEventFilter(&counter);
    // Four edits across two fields each ask for a recompute; a run removes the requests still
    // queued, so one delivery is expected.
    Type(m_window->Panels().Edit(kEditPrefix), QStringLiteral("新_"));
    Type(m_window->Panels().Edit(kEditSuffix), QStringLiteral("_x"));
    QApplication::processEvents();
    // Processed a second time so that a further request, had the first run posted one, would
    // arrive and be counted.
    QApplication::processEvents();
    m_window->removeEventFilter(&counter);

    EXPECT_EQ(counter.delivered, 1);
    EXPECT_EQ(NewNames(), (QStringList {QStringLiteral("新_a_x.txt"), QStringLiteral("新_b_x.txt")}));
    // Only the group whose fields were edited lights up.
    EXPECT_TRUE(m_window->Panels().Box(kGroupAdd)->IsHighlighted());
    EXPECT_FALSE(m_window->Panels().Box(kGroupReplace)->IsHighlighted());
}

TEST_F(MainWindowTest, PanelKeepsItsControlsInPlaceWhenItTurnsActive)
{
    CreateWindow();
    QApplication::processEvents();
    CCriteriaGroupBox* box = m_window->Panels().Box(kGroupAdd);
    QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
    ASSERT_FALSE(box->IsHighlighted());
    // The box, its enable check and the prefix field, all in window coordinates, so that a shift
    // inside the box is caught even when the box itself stays put.
    const auto places = [&] {
        return QList<QRect> {box->geometry(),
                             QRect(box->EnableBox()->mapTo(m_window.get(), QPoint()), box->EnableBox()->size()),
                             QRect(prefix->mapTo(m_window.get(), QPoint()), prefix->size())};
    };
    const QList<QRect> before = places();

    // One key makes the Add group active; the Backspace below makes it inactive again.
    QTest::keyClicks(prefix, QStringLiteral("x"));
    ASSERT_TRUE(WaitUntil([box] { return box->IsHighlighted(); }));
    QApplication::processEvents();
    EXPECT_EQ(places(), before);

    QTest::keyClick(prefix, Qt::Key_Backspace);
    ASSERT_TRUE(WaitUntil([box] { return !box->IsHighlighted(); }));
    QApplication::processEvents();
    EXPECT_EQ(places(), before);
}

// Keys typed with the list scrolled to its end: every row, the first and the last among them, ends with its own new
// name, and a row whose new name is its name shows it unchanged.
TEST_F(MainWindowTest, TypingWithTheListAtItsEndGivesEveryRowItsOwnNewName)
{
    // 300 files named f_000.txt, f_001.dat and so on: odd numbers get .dat and even ones .txt,
    // zero-padded to three digits.
    for (int k = 0; k < 300; ++k)
        CreateFile(QStringLiteral("f_%1.%2").arg(k, 3, 10, QLatin1Char('0')).arg(k % 2 ? "dat" : "txt"));
    CreateWindow();
    ListFiles();
    SelectAllRows();
    CShellListCtrl& list = m_window->ListCtrl();
    const CShellListModel& model = list.Model();
    ASSERT_EQ(model.GetRowCount(), 300);
    list.scrollToBottom();
    QApplication::processEvents();
    // The last row sits at the bottom of the viewport, so the list really is at its end before any
    // typing.
    ASSERT_EQ(list.rowAt(list.viewport()->height() - 1), model.GetRowCount() - 1);

    CCriteriaPanels& panels = m_window->Panels();
    panels.Combo(kComboExtensionMode)->setCurrentIndex(RenameCriteria::Extension::Fixed);
    QTest::keyClicks(panels.Edit(kEditExtension), QStringLiteral("txt"));
    // chopped(3) drops the three-letter extension, so f_001.dat should become f_001.txt and
    // f_000.txt should stay f_000.txt.
    const auto expected = [&](int row) { return model.GetItemName(row).chopped(3) + QStringLiteral("txt"); };
    // The first and last rows are polled because they are the rows at the two ends of the list;
    // the loop below then checks every row.
    ASSERT_TRUE(WaitUntil([&] {
        return !m_window->IsPreviewRunning() && model.GetItemNewName(0) == expected(0)
               && model.GetItemNewName(model.GetRowCount() - 1) == expected(model.GetRowCount() - 1);
    }));
    for (int row = 0; row < model.GetRowCount(); ++row) {
        const QString name = model.GetItemName(row);
        ASSERT_EQ(model.GetCellText(row, ColNewName), expected(row)) << qPrintable(name);
        // Only .dat rows change. A .txt row's new name equals its name, so it must not count as
        // changed.
        ASSERT_EQ(model.IsItemNameChanged(row), name.endsWith(QStringLiteral(".dat"))) << qPrintable(name);
    }
}

TEST_F(MainWindowTest, TypingIntoAFieldSelectsTheComboEntryThatUsesIt)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    // Typing into a field that only one combo entry uses moves that combo to the entry.
    Type(panels.Edit(kEditDateCustomFormat), QStringLiteral("%Y"));
    EXPECT_EQ(panels.Combo(kComboDateLayout)->currentText(), QStringLiteral("自定义"));
    Type(panels.Edit(kEditNumberInsertPosition), QStringLiteral("3"));
    EXPECT_EQ(panels.Combo(kComboNumberMode)->currentText(), QStringLiteral("插入"));

    // From index 5, typing into the extension field keeps the mode; from index 3, typing moves the
    // combo to another entry, as the checks below expect.
    panels.Combo(kComboExtensionMode)->setCurrentIndex(5);
    Type(panels.Edit(kEditExtension), QStringLiteral("jpg"));
    EXPECT_EQ(panels.Combo(kComboExtensionMode)->currentIndex(), 5);
    panels.Combo(kComboExtensionMode)->setCurrentIndex(3);
    Type(panels.Edit(kEditExtension), QStringLiteral("x"));
    EXPECT_EQ(panels.Combo(kComboExtensionMode)->currentText(), QStringLiteral("固定"));
}

TEST_F(MainWindowTest, RemoveRangeKeepsToAtOrAboveFrom)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Edit(kEditRemoveRangeFrom)->setText(QStringLiteral("5"));
    panels.Edit(kEditRemoveRangeTo)->clear();
    // Typing a To below From pulls From down to match: From 5 and To 3 become 3 and 3.
    Type(panels.Edit(kEditRemoveRangeTo), QStringLiteral("3"));
    EXPECT_EQ(panels.Edit(kEditRemoveRangeFrom)->text(), QStringLiteral("3"));
    EXPECT_EQ(panels.Edit(kEditRemoveRangeTo)->text(), QStringLiteral("3"));

    panels.Edit(kEditRemoveRangeFrom)->clear();
    // Typing a From above To pushes To up: with To at 3, typing 5 into From makes To 5.
    Type(panels.Edit(kEditRemoveRangeFrom), QStringLiteral("5"));
    EXPECT_EQ(panels.Edit(kEditRemoveRangeTo)->text(), QStringLiteral("5"));
}

TEST_F(MainWindowTest, PanelResetsKeepWhatTheyMustKeep)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Check(kCheckExtensionEnabled)->setChecked(false);
    panels.Combo(kComboExtensionMode)->setCurrentIndex(2);
    // The reset for group 11 puts the extension mode back to index 0 but leaves the enable check
    // off.
    m_window->ResetCriteriaGroup(11, true, false);
    EXPECT_EQ(panels.Combo(kComboExtensionMode)->currentIndex(), 0);
    EXPECT_FALSE(panels.Check(kCheckExtensionEnabled)->isChecked());

    panels.Combo(kComboCropMode)->setCurrentIndex(1);
    panels.Edit(kEditRemoveFirst)->setText(QStringLiteral("4"));
    // The reset for group 5 sets the remove-first count to 0 but keeps the crop mode.
    m_window->ResetCriteriaGroup(5, true, false);
    EXPECT_EQ(panels.Combo(kComboCropMode)->currentIndex(), 1);
    EXPECT_EQ(panels.Edit(kEditRemoveFirst)->text(), QStringLiteral("0"));

    panels.Check(kCheckCopyNotMove)->setChecked(false);
    m_window->ResetCriteriaGroup(13, true, false);
    // The reset turns copy-not-move back on, and the criteria read from the window follow at once.
    EXPECT_TRUE(panels.Check(kCheckCopyNotMove)->isChecked());
    EXPECT_TRUE(m_window->GetCriteria().newLocation.copyNotMove);
}

TEST_F(MainWindowTest, NameKeptWithEmptyFixedNameIsNotActive)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Combo(kComboNameMode)->setCurrentIndex(0);
    panels.Edit(kEditFixedName)->clear();
    // With name mode at index 0 and an empty fixed name, the group counts as inactive; index 1
    // makes it active with the same empty field.
    EXPECT_FALSE(m_window->IsCriteriaGroupActive(kGroupName));
    panels.Combo(kComboNameMode)->setCurrentIndex(1);
    EXPECT_TRUE(m_window->IsCriteriaGroupActive(kGroupName));
}

TEST_F(MainWindowTest, SavingCleansNewLocationAndCondition)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Edit(kEditNewLocation)->setText(QStringLiteral("  /tmp/out "));
    panels.Edit(kEditFilterCondition)->setText(QStringLiteral(" name == \"a\" "));
    // Saving trims the location and adds a trailing slash. It also trims the condition, turns its
    // double quotes into single ones, and writes the cleaned text back into both fields.
    m_window->SaveCriteria();
    EXPECT_EQ(panels.Edit(kEditNewLocation)->text(), QStringLiteral("/tmp/out/"));
    EXPECT_EQ(m_window->GetCriteria().newLocation.folder, QStringLiteral("/tmp/out/"));
    EXPECT_EQ(panels.Edit(kEditFilterCondition)->text(), QStringLiteral("name == 'a'"));
}

// Each number field at the window's first size shows the whole of the values at the ends of its range:
// a field narrower than its number shows another number than the one that applies.
TEST_F(MainWindowTest, NumberFieldsShowTheirWholeValueAtTheEndsOfTheirRange)
{
    // Each field is paired with the two values at the ends of its range; the longer of the two is
    // the one that can overflow a narrow field.
    const std::pair<CriteriaEditId, std::array<const char*, 2>> fields[] = {
        {kEditRemoveFirst, {"0", "255"}},       {kEditRemoveLast, {"0", "255"}},
        {kEditRemoveRangeFrom, {"0", "255"}},   {kEditRemoveRangeTo, {"0", "255"}},
        {kEditMoveCopyCount, {"1", "255"}},     {kEditMoveCopyPosition, {"1", "255"}},
        {kEditInsertPosition, {"-255", "255"}}, {kEditDateOffsetHours, {"-999", "999"}},
        {kEditFolderLevels, {"1", "50"}},       {kEditNumberInsertPosition, {"-255", "255"}},
        {kEditNumberStart, {"0", "30000"}},     {kEditNumberIncrement, {"-9999", "9999"}},
        {kEditNumberPadWidth, {"0", "50"}},     {kEditNumberBreakLength, {"0", "100"}},
        {kEditMinNameLength, {"0", "255"}},     {kEditMaxNameLength, {"0", "255"}},
        {kEditMinPathLength, {"0", "255"}},     {kEditMaxPathLength, {"0", "255"}},
    };
    CreateWindow();
    QApplication::processEvents();
    for (const auto& [id, values] : fields) {
        QLineEdit* field = m_window->Panels().Edit(id);
        // ASSERT stops the test before a missing field is dereferenced, and it prints the id that
        // was not found.
        ASSERT_TRUE(field) << id;
        // Where the line edit draws its text: its contents less its text margins and its own margin.
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        const QRect shown = field->style()
                                ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                                .marginsRemoved(field->textMargins())
                                .adjusted(2, 0, -2, 0);
        for (const char* value : values) {
            field->setText(QString::fromLatin1(value));
            // The advance plus one pixel must fit, so that the last digit is not clipped at the
            // edge.
            EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()) + 1, shown.width())
                << field->objectName().toStdString() << " " << value;
        }
    }
}
