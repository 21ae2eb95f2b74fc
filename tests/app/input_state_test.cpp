/*
 * Checks the tracker that follows Qt key events sent to a widget and answers key-down,
 * navigation-key and idle-time queries. It also checks the mapping from Qt key codes to
 * virtual-key numbers and to key names. The tracker is installed twice before use, and the test
 * expects it still to work. Presses and releases go through sendKey, and application or window
 * deactivation must clear keys that are still held.
 */
#include "app/core/input_state.h"
#include "app/core/key_state.h"

#include "test_application.h"

#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Builds an unmodified key event and delivers it synchronously, so the tracker's state has changed
// by the time sendEvent returns.
void sendKey(QWidget& target, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

}  // namespace

TEST(KeyState, TrackerFollowsPressesAndReleases)
{
    // Called before any widget is made or event sent, since a QWidget needs an application object.
    testApplication();
    KeyStateTracker::install();
    // A second install must not break tracking: the press below is still seen and its release
    // still clears it.
    KeyStateTracker::install();
    QWidget target;

    // Tick taken before the press, which must not move it backwards.
    const qint64 before = GetLastInputTick();
    sendKey(target, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(IsKeyDown(VirtualKey::Escape));
    EXPECT_GE(GetLastInputTick(), before);
    EXPECT_GE(GetIdleMilliseconds(), 0);
    sendKey(target, QEvent::KeyPress, Qt::Key_Home);
    // With Home held, query 1 reports a navigation key down and query 2 does not; after both
    // releases, query 3 reports none.
    EXPECT_TRUE(IsNavigationKeyDown(1));
    EXPECT_FALSE(IsNavigationKeyDown(2));
    sendKey(target, QEvent::KeyRelease, Qt::Key_Escape);
    sendKey(target, QEvent::KeyRelease, Qt::Key_Home);
    EXPECT_FALSE(IsKeyDown(VirtualKey::Escape));
    EXPECT_FALSE(IsNavigationKeyDown(3));

    // Leaving the application, or a window that closed on the key's press, forgets keys whose release
    // will never be seen.
    sendKey(target, QEvent::KeyPress, Qt::Key_PageDown);
    // Application deactivation, sent to qApp, drops PageDown although no release came.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(IsKeyDown(VirtualKey::PageDown));
    sendKey(target, QEvent::KeyPress, Qt::Key_Escape);
    // Window deactivation sent to the widget itself likewise clears Escape, and ModifiersMatch(0)
    // is then expected to hold.
    QEvent windowDeactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&target, &windowDeactivate);
    EXPECT_FALSE(IsKeyDown(VirtualKey::Escape));
    EXPECT_TRUE(ModifiersMatch(0));
}

TEST(KeyState, VirtualKeysAndNames)
{
    testApplication();
    // Each Qt key is paired with its expected virtual-key number: letters and digits map to their
    // own character codes, and Key_Eacute has no mapping, so 0 is expected.
    const struct {
        int qtKey;
        int virtualKey;
    } cases[] = {
        {Qt::Key_A, 'A'},    {Qt::Key_7, '7'},      {Qt::Key_F1, 0x70},   {Qt::Key_F12, 0x7B}, {Qt::Key_Escape, 0x1B},
        {Qt::Key_Alt, 0x12}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Down, 0x28}, {Qt::Key_Eacute, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyStateTracker::virtualKeyOfQtKey(c.qtKey), c.virtualKey) << c.qtKey;
    EXPECT_EQ(GetKeyNameText('A', false), QStringLiteral("A"));
    EXPECT_EQ(GetKeyNameText(0x70, false), QStringLiteral("F1"));
    EXPECT_FALSE(GetKeyNameText(VirtualKey::Escape, false).isEmpty());
    // A number with no name gives a null QString, unlike Escape, whose name must not be empty.
    EXPECT_EQ(GetKeyNameText(0xFF, false), QString());
    // Here IsWow64 is expected to be false, and BlockShutdownWithReason is expected to refuse.
    EXPECT_FALSE(IsWow64());
    EXPECT_FALSE(BlockShutdownWithReason(QStringLiteral("renaming")));
}
