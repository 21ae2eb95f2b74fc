#include "app/core/progress_popup.h"

#include "test_application.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

TEST(ProgressPopup, AppearsAfterTwoSecondsAndKeepsEventsFlowing)
{
    testApplication();
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QPointer<QWidget> popup;

    qint64 mark = ProgressTimeNow() - 1900;
    ShowProgressWindow(popup, &owner, QStringLiteral("重命名 1.jpg"), mark);
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(owner.isEnabled());

    // A timer of the program keeps firing while the run drives the popup.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(0);

    const qint64 beforeShow = ProgressTimeNow();
    mark = beforeShow - 2100;
    ShowProgressWindow(popup, &owner, QStringLiteral("重命名 2.jpg"), mark);
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isEnabled());
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("1291"))->text(), QStringLiteral("重命名 2.jpg"));
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("1292"))->text(), QStringLiteral("Processing ...."));
    EXPECT_GT(ticks, 0);
    EXPECT_GE(mark, beforeShow);

    // Within the next second nothing is redone; after it the popup is refreshed, not replaced. The mark is
    // taken anew: the show itself may take a second on a busy machine.
    QWidget* first = popup;
    mark = ProgressTimeNow();
    const int ticksBefore = ticks;
    ShowProgressWindow(popup, &owner, QStringLiteral("ignored"), mark);
    EXPECT_EQ(ticks, ticksBefore);
    mark -= 1100;
    ShowProgressWindow(popup, &owner, QStringLiteral("ignored"), mark);
    EXPECT_EQ(popup.data(), first);
    EXPECT_GT(ticks, ticksBefore);

    SetProgressText(popup, QStringLiteral("已处理 5 文件..."));
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("1292"))->text(), QStringLiteral("已处理 5 文件..."));
    delete popup;
    SetProgressText(popup, QStringLiteral("no popup, no crash"));
}

// While the popup lives, the keys and clicks that the window system sends its owner's window change
// nothing, and the owner is not disabled, which would grey every control; once it is gone they do. A
// click that the popup interrupts is called off, neither completed nor left pressed.
TEST(ProgressPopup, TheOwnersWindowTakesNoInputWhileItLives)
{
    testApplication();
    QWidget owner;
    auto* box = new QLineEdit(&owner);
    auto* button = new QPushButton(QStringLiteral("OK"), &owner);
    button->move(0, 40);
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QWindow* window = owner.windowHandle();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPoint onButton = button->geometry().center();
    // An input method commits its text to the focused control, past the window.
    const auto typeAndClick = [&] {
        QTest::keyClick(window, Qt::Key_A);
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("名"));
        QCoreApplication::sendEvent(box, &composed);
        QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
    };

    QTest::mousePress(window, Qt::LeftButton, {}, onButton);
    ASSERT_TRUE(button->isDown());
    box->setFocus();
    QPointer<QWidget> popup;
    qint64 mark = ProgressTimeNow() - 2100;
    ShowProgressWindow(popup, &owner, QStringLiteral("重命名 1.jpg"), mark);
    ASSERT_FALSE(popup.isNull());
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(window, Qt::LeftButton, {}, onButton);
    typeAndClick();
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(owner.isEnabled());

    delete popup;
    typeAndClick();
    EXPECT_EQ(box->text(), QStringLiteral("a名"));
    EXPECT_EQ(clicks, 1);
}
