#include "tests/engine/rename/rename_fixture.h"

#include "app/core/desktop_services.h"
#include "engine/rename/async_key_state.h"
#include "tests/engine/rename/casefold_mount.h"
#include "tests/engine/rename/list_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWindow>

#include <limits>

namespace {

// The fake window with the real key state and the real event pump.
class KeyboardHost : public FakeRenameHost {
public:
    AsyncKeyState keyState;
    void PumpMessages() override
    {
        FakeRenameHost::PumpMessages();
        ::PumpMessages(true);
    }
    IKeyState& KeyState() override { return keyState; }
};

}  // namespace

// The user presses and releases Escape while the walk's first rename waits on a share that stopped: the real
// key state sees it, and the walk ends once the share answers that rename.
TEST_F(RenameTest, AnEscapePressEndsTheWalkAfterTheRenameUnderWay)
{
    CasefoldMount share;
    if (!share.IsMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    KeyboardHost keyboardHost;
    keyboardHost.settings = host.settings;
    CShellListModel rows;
    for (int k = 0; k < 4; ++k) {
        const QByteArray name = "f" + QByteArray::number(k);
        QFile file(QFile::decodeName(share.Path() + '/' + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        AppendPlannedRow(rows, share.Path(), name, "g" + QString::number(k));
    }
    keyboardHost.settings.affectedCount = 4;
    CRenameRun keyboardRun(keyboardHost, rows);
    QWindow window;
    // A press still held from the command's own key is waited out before the walk starts.
    QKeyEvent heldPress(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &heldPress);
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    bool pressed = false;
    bool answered = false;
    keyboardHost.onPump = [&] {
        if (pressed && !answered)
            answered = share.SetServerStopped(false);
        if (pressed || !share.ThisProcessWaitsOnIt())
            return;
        pressed = true;
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    };
    ASSERT_TRUE(share.SetServerStopped(true));
    keyboardRun.RunRename(false, false);
    ASSERT_TRUE(answered);
    EXPECT_EQ(QDir(QFile::decodeName(share.Path())).entryList(QDir::Files, QDir::Name),
              (QStringList {"f1", "f2", "f3", "g0"}));
    EXPECT_EQ(keyboardHost.messages.back(), "重命名取消。");
    EXPECT_FALSE(keyboardHost.keyState.IsKeyDown(CancelKey::Escape));
}

TEST(KeyReleaseGuardTest, AKeyThatNeverComesUpDoesNotFreezeTheWindow)
{
    FakeKeyState keys;
    keys.escapeHeldForPolls = std::numeric_limits<int>::max();  // the release never reached the tracker
    keys.longestReleaseWait = std::chrono::milliseconds(20);
    {
        const KeyReleaseGuard guard = KeyReleaseGuard::ForEscape(keys);
    }
    EXPECT_GT(keys.waits, 0);
    EXPECT_GT(keys.escapeHeldForPolls, 0);
}
