#include "main_window_fixture.h"

#include "app/instance/instance_message_server.h"
#include "app/instance/shared_data.h"
#include "app/instance/single_instance.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"

#include <QFile>

#include <atomic>
#include <thread>

namespace {

// A second start as the program makes it: the command line goes over the socket from a thread of its own
// while the window's thread serves it.
class HandOverTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        CreateWindow();
        ASSERT_TRUE(m_server.Listen(InstanceSocketPath()));
        m_window->ServeHandOver(m_server);
    }

    bool HandOver(const QString& commandLine)
    {
        std::atomic<int> delivered {-1};
        std::thread second([&] { delivered = HandCommandLineOver(InstanceSocketPath(), commandLine) ? 1 : 0; });
        const bool ended = WaitUntil([&] { return delivered >= 0; });
        second.join();
        return ended && delivered == 1;
    }

    InstanceMessageServer m_server;
};

TEST_F(HandOverTest, EveryOneOfFiveThousandPathsIsSelected)
{
    QStringList paths;
    for (int i = 0; i < 5000; ++i) {
        const QString name = QStringLiteral("a rather long file name that a photo library would give %1.jpg").arg(i);
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        paths.append(file.fileName());
    }
    const QString commandLine = QStringLiteral("/here:") + paths.join(u'|');
    ASSERT_GT(commandLine.size(), 32'767 * 10);

    ASSERT_TRUE(HandOver(commandLine));
    ASSERT_TRUE(WaitUntil([&] { return m_window->ListCtrl().Model().GetSelectedCount() == 5000; }));
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), m_files.path());
    EXPECT_EQ(m_window->ListCtrl().Model().GetRowCount(), 5000);
}

TEST_F(HandOverTest, MinimisedWindowIsRestoredAndListsTheFolder)
{
    CreateFile(QStringLiteral("one.txt"));
    m_window->showMinimized();
    ASSERT_TRUE(WaitUntil([&] { return m_window->isMinimized(); }));

    ASSERT_TRUE(HandOver(QStringLiteral("/here:") + m_files.path()));
    EXPECT_FALSE(m_window->isMinimized());
    EXPECT_TRUE(m_window->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return m_window->ListCtrl().Model().GetRowCount() == 1; }));
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), m_files.path());
}

TEST_F(HandOverTest, ClosingTheWindowLeavesTheSharedTokenOfAnotherDesktopsWindow)
{
    // Another desktop's window wrote its token last; this one closing must not wipe it.
    ASSERT_TRUE(TheSharedData().SetMainWindow(4242));
    CloseWindow();
    EXPECT_EQ(TheSharedData().GetMainWindow(), 4242u);
}

}  // namespace
