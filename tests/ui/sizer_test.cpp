/*
 * Checks how CSizer groups reposition controls when their dialog is resized. AnchoredDialog
 * registers four groups in m_sizers, each with its own anchor flags and per-control keep flags.
 * Resizing the shown dialog relays out every group, and one test calls Relayout directly through a
 * DeferredWindowPos batch. The expected rectangles follow from the growth: going from 400 × 300 to
 * 600 × 400, anchored edges move by 200 and 100, and stretched groups scale.
 */
#include "ui/bitmap_dialog.h"

#include "ui/deferred_window_pos.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A 400 × 300 dialog with an edit stretching across the top, a list filling the middle with a
// fixed-width side button, and OK and Cancel at the bottom right.
class AnchoredDialog : public CBitmapDialog {
public:
    AnchoredDialog()
    {
        resize(400, 300);
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 380, 24);
        list = new QLabel(QStringLiteral("列表"), this);
        list->setGeometry(10, 40, 300, 200);
        side = new QPushButton(QStringLiteral("浏览"), this);
        side->setGeometry(320, 40, 70, 24);
        ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setGeometry(230, 260, 75, 26);
        cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setGeometry(315, 260, 75, 26);
        centred = new QLabel(QStringLiteral("居中"), this);
        centred->setGeometry(150, 250, 100, 10);

        // One CSizer is filled, appended and then Reset for each of the four groups in turn.
        CSizer sizer;
        // kStretchX widens the edit with the dialog, and kKeepHeight holds it at 24 pixels.
        sizer.AddControl(edit, CSizer::kKeepHeight);
        sizer.SetAnchor(CSizer::kStretchX | CSizer::kTop);
        m_sizers.append(sizer);
        sizer.Reset();

        // Together, list and side span x 10 to 390 and y 40 to 240, so this group's box is 380 ×
        // 200.
        sizer.AddControl(list);
        sizer.AddControl(side, CSizer::kKeepWidth | CSizer::kKeepHeight);
        sizer.SetAnchor(CSizer::kStretchX | CSizer::kStretchY);
        m_sizers.append(sizer);
        sizer.Reset();

        sizer.AddControl(ok);
        sizer.AddControl(cancel);
        // kRight | kBottom shifts OK and Cancel by the dialog's growth without resizing them.
        sizer.SetAnchor(CSizer::kRight | CSizer::kBottom);
        m_sizers.append(sizer);
        sizer.Reset();

        sizer.AddControl(centred);
        // kCentreX moves the label by half the horizontal growth; 200 pixels wider moves it 100,
        // from x 150 to 250.
        sizer.SetAnchor(CSizer::kCentreX | CSizer::kBottom);
        m_sizers.append(sizer);
        // Sizing is switched on only after all four groups are in m_sizers.
        m_sizingEnabled = true;
    }

    QLineEdit* edit;
    QLabel* list;
    QPushButton* side;
    QPushButton* ok;
    QPushButton* cancel;
    QLabel* centred;
};

TEST(Sizer, GroupsFollowTheirAnchorsWhenTheDialogGrows)
{
    testApplication();
    AnchoredDialog dialog;
    dialog.show();
    dialog.resize(600, 400);

    // The edit widens by 200 to 580. OK moves from (230, 260) to (430, 360). The centred label
    // moves 100 right and 100 down.
    EXPECT_EQ(dialog.edit->geometry(), QRect(10, 10, 580, 24));
    EXPECT_EQ(dialog.ok->geometry(), QRect(430, 360, 75, 26));
    EXPECT_EQ(dialog.cancel->geometry(), QRect(515, 360, 75, 26));
    EXPECT_EQ(dialog.centred->geometry(), QRect(250, 350, 100, 10));

    // The stretching group goes from 380 × 200 to 580 × 300: the list scales, the side button
    // keeps its size while its left edge scales with the group.
    EXPECT_EQ(dialog.list->geometry(), QRect(10, 40, 457, 300));
    // The side button's offset of 310 from the group's left edge scales by 580 / 380 to 473,
    // placing it at x 483. The list's width is 300 × 580 / 380 ≈ 457.9, which truncates to 457.
    EXPECT_EQ(dialog.side->geometry(), QRect(10 + int(310 * 580.0 / 380), 40, 70, 24));
    SaveScreenshot(&dialog, QStringLiteral("sizer_dialog"));
}

TEST(Sizer, ResizingBackRestoresEveryFirstRectangle)
{
    testApplication();
    AnchoredDialog dialog;
    dialog.show();
    const QList<QWidget*> controls = {dialog.edit, dialog.list, dialog.side, dialog.ok, dialog.cancel, dialog.centred};
    QList<QRect> first;
    for (QWidget* control : controls)
        first.append(control->geometry());
    // The sizes include odd ones and one below the start before returning to 400 × 300. Every
    // control must get back its exact first rectangle, so rounding must not build up across
    // resizes.
    for (const QSize size : {QSize(613, 417), QSize(401, 299), QSize(977, 311), QSize(400, 300)})
        dialog.resize(size);
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), first[i]) << i;
}

TEST(Sizer, GroupWithoutHorizontalFlagCollapsesToTheLeftEdge)
{
    testApplication();
    QWidget parent;
    parent.resize(200, 100);
    auto* kept = new QLabel(&parent);
    kept->setGeometry(50, 20, 40, 10);
    auto* shrunk = new QLabel(&parent);
    shrunk->setGeometry(100, 20, 40, 10);
    CSizer sizer;
    sizer.AddControl(kept, CSizer::kKeepWidth);
    sizer.AddControl(shrunk);
    // With kTop and no horizontal flag, both controls move to x 0. kept keeps its 40-pixel width,
    // while shrunk collapses to width 0.
    sizer.SetAnchor(CSizer::kTop);

    DeferredWindowPos batch;
    // Relayout goes through a batch opened by Begin, and the geometries are checked only after
    // End.
    batch.Begin(1);
    sizer.Relayout(batch);
    batch.End();
    EXPECT_EQ(kept->geometry(), QRect(0, 20, 40, 10));
    EXPECT_EQ(shrunk->geometry(), QRect(0, 20, 0, 10));
}

TEST(Sizer, ControlsDeletedAfterRegistrationAreSkipped)
{
    testApplication();
    AnchoredDialog dialog;
    dialog.show();
    // The deleted button stays registered in its group. Resizing must pass over it and still lay
    // out the others, so the edit widens by 100 to 480.
    delete dialog.side;
    dialog.resize(500, 350);
    EXPECT_EQ(dialog.edit->geometry(), QRect(10, 10, 480, 24));
}

}  // namespace
