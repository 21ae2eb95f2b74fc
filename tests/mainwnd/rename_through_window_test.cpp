#include "main_window_fixture.h"

#include "mainwnd/criteria_panels.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>

TEST_F(MainWindowTest, RenameOfTwoFilesAndUndo)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    CreateFile(QStringLiteral("one.txt"));
    CreateFile(QStringLiteral("two.txt"));
    CreateWindow();
    ListFiles();
    SelectAllRows();
    m_window->Panels().Edit(1039)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    ASSERT_EQ(NewNames(), (QStringList{QStringLiteral("新-one.txt"), QStringLiteral("新-two.txt")}));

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
    EXPECT_EQ(RowNames(), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
}

TEST_F(MainWindowTest, PreviewAcceptedInItsDialogRenames)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    CreateFile(QStringLiteral("one.txt"));
    CreateWindow();
    ListFiles();
    SelectAllRows();
    m_window->Panels().Edit(1039)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));

    PressInNextDialog(QStringLiteral("1334"));  // the preview's rename button
    m_window->RunRename(true, false);
    EXPECT_TRUE(WaitUntil([this] { return QFileInfo::exists(FilePath(QStringLiteral("新-one.txt"))); }));
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("one.txt"))));
}
