#include "ui/help_tooltip.h"

#include "pointer_move.h"
#include "ui_test_support.h"

#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

void Hover(QWidget* field)
{
    MovePointerOnto(field);
}

void Leave(QWidget* field)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(field, &leave);
}

QStringList VisibleTexts(QWidget* tip)
{
    QStringList texts;
    for (QLabel* label : tip->findChildren<QLabel*>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    return texts;
}

TEST(HelpTooltip, ShowsTheFieldTextAndTheZoomHintThenSpeedsUpForTheNextField)
{
    testApplication();
    QWidget window;
    auto* first = new QLineEdit(QStringLiteral("<年>-<月>-<日> 照片"), &window);
    auto* second = new QLineEdit(&window);
    second->move(0, 40);
    // Away from the pointer, so that no real hover interferes.
    window.move(400, 400);
    window.show();
    CHelpTooltip tooltip;
    tooltip.AddFieldTool(first, 1030);
    tooltip.AddFieldTool(second, 1031);
    EXPECT_EQ(CHelpTooltip::InitialDelay(), 1000);

    Hover(first);
    ASSERT_TRUE(WaitUntil([&] { return tooltip.TipWindow() != nullptr; }));
    EXPECT_EQ(VisibleTexts(tooltip.TipWindow()),
              QStringList({QStringLiteral("<年>-<月>-<日> 照片"), CHelpTooltip::ZoomHint()}));
    for (QLabel* label : tooltip.TipWindow()->findChildren<QLabel*>()) {
        if (label->text() != CHelpTooltip::ZoomHint()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    SaveScreenshot(tooltip.TipWindow(), QStringLiteral("help_tooltip"));
    EXPECT_EQ(CHelpTooltip::InitialDelay(), 100);

    // The next field's tip follows quickly and holds only the hint for an empty field.
    Leave(first);
    EXPECT_EQ(tooltip.TipWindow(), nullptr);
    Hover(second);
    ASSERT_TRUE(WaitUntil([&] { return tooltip.TipWindow() != nullptr; }));
    EXPECT_EQ(VisibleTexts(tooltip.TipWindow()), QStringList({CHelpTooltip::ZoomHint()}));

    // A quarter second without a tip brings the long wait back.
    Leave(second);
    EXPECT_TRUE(WaitUntil([] { return CHelpTooltip::InitialDelay() == 1000; }));
}

// A window that maps under a pointer at rest is entered without a move: no tip lies over the window then.
TEST(HelpTooltip, ShowsNoTipForAFieldThatAppearsUnderTheRestingPointer)
{
    testApplication();
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("text"), &window);
    window.move(400, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CHelpTooltip tooltip;
    tooltip.AddFieldTool(field, 1030);

    const QPointF inside = field->mapTo(&window, QPointF(5, 5));
    QEnterEvent mapped(inside, inside, window.mapToGlobal(inside));
    QCoreApplication::sendEvent(window.windowHandle(), &mapped);
    ASSERT_TRUE(field->underMouse());
    const QDeadlineTimer waited(CHelpTooltip::InitialDelay() + 500);
    while (!waited.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(tooltip.TipWindow(), nullptr);

    // Once the pointer moves over it, it is hovered.
    Hover(field);
    EXPECT_TRUE(WaitUntil([&] { return tooltip.TipWindow() != nullptr; }));
}

}  // namespace
