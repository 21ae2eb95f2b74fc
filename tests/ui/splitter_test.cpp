/*
 * Builds a 600 by 400 dialog with three labels standing for a left pane (1001), a bar (1002) and a
 * right pane (1003), binds a CxSplitterWnd to the bar and drives it with mouse and key events sent
 * straight to the bar widget. Before each test the fixture shows the dialog, binds it, attaches
 * both panes and hands over a profile store kept in a temporary folder. Tests check the
 * geometries, the bar position kept under "Main Window" / "Splitter Left" and the (value, id)
 * pairs of splitterMoved.
 */
#include "ui/splitter_wnd.h"

#include "platform/profile_store.h"
#include "ui/child_mover.h"
#include "ui_test_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The id becomes both the text and the object name; the child mover calls below pick controls by
// these same numbers.
QWidget* AddControl(QWidget* dialog, int id, const QRect& rect)
{
    auto* control = new QLabel(QString::number(id), dialog);
    control->setObjectName(QString::number(id));
    control->setGeometry(rect);
    return control;
}

class Splitter : public testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        ASSERT_TRUE(folder.isValid());
        profile = std::make_unique<ProfileStore>(folder.filePath(QStringLiteral("profile.conf")));
        dialog.resize(600, 400);
        // Layout: tree covers x 0 to 199, the 4-pixel bar 201 to 204 and the list 206 to 599,
        // leaving one free pixel on each side of the bar.
        tree = AddControl(&dialog, 1001, QRect(0, 0, 200, 400));
        bar = AddControl(&dialog, 1002, QRect(201, 0, 4, 400));
        list = AddControl(&dialog, 1003, QRect(206, 0, 394, 400));
        dialog.show();
        ASSERT_TRUE(splitter.BindWithControl(&dialog, 1002));
        splitter.AttachAsLeftPane(1001);
        splitter.AttachAsRightPane(1003);
        splitter.SetProfileStore(profile.get());
    }

    void Mouse(QEvent::Type type, int barX, Qt::MouseButton button)
    {
        const QPointF local(barX, 10);
        // Moves happen with the left button held, as in a drag.
        const Qt::MouseButtons held = type == QEvent::MouseMove            ? Qt::MouseButtons(Qt::LeftButton)
                                      : type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton)
                                                                           : Qt::MouseButtons(button);
        QMouseEvent event(type, local, bar->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }

    // Press at the bar's x = 2, move by the distance (relative to the starting point).
    void DragBy(int distance)
    {
        // No release is sent here, so each test ends the drag itself by a release or by Escape.
        Mouse(QEvent::MouseButtonPress, 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, 2 + distance, Qt::NoButton);
    }

    QTemporaryDir folder;
    std::unique_ptr<ProfileStore> profile;
    QWidget dialog;
    QWidget* tree;
    QWidget* bar;
    QWidget* list;
    CxSplitterWnd splitter;
};

TEST_F(Splitter, DragMovesTheBarAndThePanesKeepsThePositionAndTellsTheDialog)
{
    QList<QPair<int, int>> moved;
    QObject::connect(&splitter, &CxSplitterWnd::splitterMoved, [&moved](int value, int id) {
        moved.append({value, id});
    });
    // The bar moves from x 201 to 251, the tree widens from 200 to 250 and the list shifts from
    // 206 to 256, shrinking from 394 to 344; the release at 52 is the point of the last move and
    // adds nothing.
    DragBy(50);
    Mouse(QEvent::MouseButtonRelease, 52, Qt::LeftButton);
    EXPECT_EQ(bar->geometry(), QRect(251, 0, 4, 400));
    EXPECT_EQ(tree->geometry(), QRect(0, 0, 250, 400));
    EXPECT_EQ(list->geometry(), QRect(256, 0, 344, 400));
    // The profile keeps the bar's new x, while the signal reports the distance dragged together
    // with the bar's id.
    EXPECT_EQ(profile->integer(QStringLiteral("Main Window"), QStringLiteral("Splitter Left"), -1), 251);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).first, 50);
    EXPECT_EQ(moved.at(0).second, 1002);
}

TEST_F(Splitter, EscapeKeepsTheDistanceDraggedSoFar)
{
    DragBy(-30);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bar, &escape);
    // 201 - 30 = 171: Escape ends the drag where it stands instead of returning the bar to 201.
    EXPECT_EQ(bar->x(), 171);
    // The release that follows belongs to no drag.
    Mouse(QEvent::MouseButtonRelease, 2, Qt::LeftButton);
    EXPECT_EQ(bar->x(), 171);
}

TEST_F(Splitter, StaysTenPixelsFromThePanesOuterEdges)
{
    // A drag of -500 would put the bar at -299 but it stops 10 pixels in from the left; the +900
    // drag then stops with the right edge at 590, so x is 586.
    DragBy(-500);
    Mouse(QEvent::MouseButtonRelease, 0, Qt::LeftButton);
    EXPECT_EQ(bar->x(), 10);
    DragBy(900);
    Mouse(QEvent::MouseButtonRelease, 0, Qt::LeftButton);
    EXPECT_EQ(bar->x() + bar->width(), 600 - 10);
}

TEST_F(Splitter, ClickWithoutMovingChangesNothing)
{
    QList<QPair<int, int>> moved;
    QObject::connect(&splitter, &CxSplitterWnd::splitterMoved, [&moved](int value, int id) {
        moved.append({value, id});
    });
    Mouse(QEvent::MouseButtonPress, 2, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 2, Qt::LeftButton);
    EXPECT_EQ(bar->x(), 201);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(profile->hasValue(QStringLiteral("Main Window"), QStringLiteral("Splitter Left")));
}

TEST_F(Splitter, CollapseAndRestore)
{
    QList<QPair<int, int>> moved;
    QObject::connect(&splitter, &CxSplitterWnd::splitterMoved, [&moved](int value, int id) {
        moved.append({value, id});
    });
    splitter.RestorePosition();  // nothing kept yet
    EXPECT_EQ(moved.count(), 0);

    profile->writeInteger(QStringLiteral("Main Window"), QStringLiteral("Splitter Left"), 300);
    // Collapsing puts the bar at 0 and the list right after it at 5, the 4-pixel bar plus the
    // one-pixel gap.
    splitter.CollapseLeft();
    EXPECT_EQ(bar->x(), 0);
    EXPECT_EQ(list->x(), 5);
    splitter.RestorePosition();
    EXPECT_EQ(bar->x(), 300);
    // Restoring the stored 300 leaves the tree ending at 298, keeping the gap before the bar; here
    // the signal carries the positions 0 and 300, whereas a drag reports a distance.
    EXPECT_EQ(tree->geometry().right(), 298);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(0).first, 0);
    EXPECT_EQ(moved.at(1).first, 300);
    EXPECT_FALSE(splitter.DetachLeftPane(4711));
    EXPECT_TRUE(splitter.DetachLeftPane(1001));
}

TEST(ChildMover, HideThenShowInTheSameAreaRestoresEveryControl)
{
    testApplication();
    QWidget dialog;
    dialog.resize(400, 300);
    // The panel is the area: inside lies within it, across overlaps its bottom-right corner and
    // outside misses it; the panel's own geometry meets the area, so it is hidden too.
    QWidget* panel = AddControl(&dialog, 1100, QRect(0, 0, 200, 150));
    QWidget* inside = AddControl(&dialog, 1101, QRect(10, 10, 50, 20));
    QWidget* across = AddControl(&dialog, 1102, QRect(190, 140, 50, 20));
    QWidget* outside = AddControl(&dialog, 1103, QRect(250, 200, 50, 20));
    dialog.show();
    const QList<QWidget*> all = {panel, inside, across, outside};
    QList<QRect> first;
    for (QWidget* control : all)
        first.append(control->geometry());

    ASSERT_TRUE(HideControlsInArea(&dialog, 1100));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(inside->isVisible());
    EXPECT_FALSE(across->isVisible());
    EXPECT_TRUE(outside->isVisible());
    // Hidden controls are parked 4000 pixels further down, so y 10 becomes 4010.
    EXPECT_EQ(inside->y(), 4010);

    // Showing reads the area from the panel again, now parked at y 4000, so it meets the parked
    // controls but not outside at y 200; each moves back up by 4000 and reappears.
    ASSERT_TRUE(ShowControlsInArea(&dialog, 1100));
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->geometry(), first[i]) << i;
        EXPECT_TRUE(all[i]->isVisible()) << i;
    }
    EXPECT_FALSE(HideControlsInArea(&dialog, 4711));
}

TEST(ChildMover, OffsetsListedControlsOrThoseInARectangle)
{
    testApplication();
    QWidget dialog;
    QWidget* a = AddControl(&dialog, 1, QRect(0, 0, 10, 10));
    QWidget* b = AddControl(&dialog, 2, QRect(50, 0, 10, 10));
    QWidget* c = AddControl(&dialog, 3, QRect(100, 0, 10, 10));

    OffsetControls(&dialog, {1, 3}, 5, 7);
    EXPECT_EQ(a->pos(), QPoint(5, 7));
    EXPECT_EQ(b->pos(), QPoint(50, 0));
    EXPECT_EQ(c->pos(), QPoint(105, 7));

    // The list is cleared before use, so the stale 99 is dropped and only ids actually moved
    // remain.
    QList<int> touched = {99};
    const QList<int> excluded = {2};
    // The rectangle meets a at (5, 7) and b at (50, 0) but not c at (105, 7); b is excluded, so
    // only a moves down by 10.
    OffsetControlsInRect(&dialog, QRect(0, 0, 80, 40), 0, 10, &touched, &excluded);
    EXPECT_EQ(touched, QList<int>({1}));
    EXPECT_EQ(a->pos(), QPoint(5, 17));
    EXPECT_EQ(b->pos(), QPoint(50, 0));
}

}  // namespace
