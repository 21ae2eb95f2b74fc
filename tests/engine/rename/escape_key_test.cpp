#include "tests/engine/rename/rename_fixture.h"

#include "app/core/desktop_services.h"
#include "engine/rename/async_key_state.h"

#include <QCoreApplication>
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

TEST_F(RenameTest, AnEscapePressEndsTheWalkAfterTheCurrentItem)
{
    KeyboardHost keyboardHost;
    keyboardHost.settings = host.settings;
    CRenameRun keyboardRun(keyboardHost, list);
    for (int k = 0; k < 4; ++k) {
        writeFile("f" + QByteArray::number(k), "");
        AddRow("f" + QByteArray::number(k), "g" + QString::number(k));
    }
    keyboardHost.settings.affectedCount = 4;
    QWindow window;
    // A press still held from the command's own key is waited out before the walk starts.
    QKeyEvent heldPress(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &heldPress);
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    // The user presses and releases Escape while the first item is being renamed.
    keyboardHost.onPump = [&window, &keyboardHost] {
        if (keyboardHost.pumps != 1)
            return;
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    };
    keyboardRun.RunRename(false, false);
    EXPECT_EQ(entries(), (QList<QByteArray> {"f1", "f2", "f3", "g0"}));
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
