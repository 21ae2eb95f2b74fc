#include "main_window_fixture.h"

#include "engine/preview/recompute_request.h"
#include "mainwnd/criteria_group_box.h"
#include "mainwnd/criteria_panels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Counts the recompute requests that reach the window, which is one per preview run: a run removes
// whatever requests are still queued.
class RecomputeCounter : public QObject {
public:
    int delivered = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == kRecomputeNamesEvent)
            ++delivered;
        return false;
    }
};

void Type(QLineEdit* edit, const QString& text)
{
    for (QChar c : text) {
        edit->insert(QString(c));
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
    ASSERT_TRUE(WaitUntil([this] { return !m_window->IsListingInProgress(); }));
    QApplication::processEvents();

    RecomputeCounter counter;
    m_window->installEventFilter(&counter);
    Type(m_window->Panels().Edit(1039), QStringLiteral("新_"));
    Type(m_window->Panels().Edit(1040), QStringLiteral("_x"));
    QApplication::processEvents();
    QApplication::processEvents();
    m_window->removeEventFilter(&counter);

    EXPECT_EQ(counter.delivered, 1);
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("新_a_x.txt"), QStringLiteral("新_b_x.txt")}));
    EXPECT_TRUE(m_window->Panels().Box(kGroupAdd)->IsHighlighted());
    EXPECT_FALSE(m_window->Panels().Box(kGroupReplace)->IsHighlighted());
}

TEST_F(MainWindowTest, TypingIntoAFieldSelectsTheComboEntryThatUsesIt)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    Type(panels.Edit(1105), QStringLiteral("%Y"));
    EXPECT_EQ(panels.Combo(1068)->currentText(), QStringLiteral("自定义"));
    Type(panels.Edit(1102), QStringLiteral("3"));
    EXPECT_EQ(panels.Combo(1041)->currentText(), QStringLiteral("插入"));

    panels.Combo(1081)->setCurrentIndex(5);
    Type(panels.Edit(1020), QStringLiteral("jpg"));
    EXPECT_EQ(panels.Combo(1081)->currentIndex(), 5);
    panels.Combo(1081)->setCurrentIndex(3);
    Type(panels.Edit(1020), QStringLiteral("x"));
    EXPECT_EQ(panels.Combo(1081)->currentText(), QStringLiteral("固定"));
}

TEST_F(MainWindowTest, RemoveRangeKeepsToAtOrAboveFrom)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Edit(1073)->setText(QStringLiteral("5"));
    panels.Edit(1072)->clear();
    Type(panels.Edit(1072), QStringLiteral("3"));
    EXPECT_EQ(panels.Edit(1073)->text(), QStringLiteral("3"));
    EXPECT_EQ(panels.Edit(1072)->text(), QStringLiteral("3"));

    panels.Edit(1073)->clear();
    Type(panels.Edit(1073), QStringLiteral("5"));
    EXPECT_EQ(panels.Edit(1072)->text(), QStringLiteral("5"));
}

TEST_F(MainWindowTest, PanelResetsKeepWhatTheyMustKeep)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Check(1139)->setChecked(false);
    panels.Combo(1081)->setCurrentIndex(2);
    m_window->ResetCriteriaGroup(11, true, false);
    EXPECT_EQ(panels.Combo(1081)->currentIndex(), 0);
    EXPECT_FALSE(panels.Check(1139)->isChecked());

    panels.Combo(1156)->setCurrentIndex(1);
    panels.Edit(1035)->setText(QStringLiteral("4"));
    m_window->ResetCriteriaGroup(5, true, false);
    EXPECT_EQ(panels.Combo(1156)->currentIndex(), 1);
    EXPECT_EQ(panels.Edit(1035)->text(), QStringLiteral("0"));

    panels.Check(1161)->setChecked(false);
    m_window->ResetCriteriaGroup(13, true, false);
    EXPECT_TRUE(panels.Check(1161)->isChecked());
    EXPECT_TRUE(m_window->GetCriteria().newLocation.copyNotMove);
}

TEST_F(MainWindowTest, NameKeptWithEmptyFixedNameIsNotActive)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Combo(1015)->setCurrentIndex(0);
    panels.Edit(1019)->clear();
    EXPECT_FALSE(m_window->IsCriteriaGroupActive(kGroupName));
    panels.Combo(1015)->setCurrentIndex(1);
    EXPECT_TRUE(m_window->IsCriteriaGroupActive(kGroupName));
}

TEST_F(MainWindowTest, SavingCleansNewLocationAndCondition)
{
    CreateWindow();
    CCriteriaPanels& panels = m_window->Panels();
    panels.Edit(1058)->setText(QStringLiteral("  /tmp/out "));
    panels.Edit(1180)->setText(QStringLiteral(" name == \"a\" "));
    m_window->SaveCriteria();
    EXPECT_EQ(panels.Edit(1058)->text(), QStringLiteral("/tmp/out/"));
    EXPECT_EQ(m_window->GetCriteria().newLocation.folder, QStringLiteral("/tmp/out/"));
    EXPECT_EQ(panels.Edit(1180)->text(), QStringLiteral("name == 'a'"));
}
