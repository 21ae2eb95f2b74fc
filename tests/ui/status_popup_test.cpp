/*
 * Drives ShowProgressWindow with the CDialogStatus factory against an 800 by 600 owner: no popup
 * before two seconds have passed since the mark, then a visible popup with the given status line
 * and a default progress line that SetProgressText replaces. The other tests check that Escape and
 * close() leave the popup open, and how its labels are coloured.
 */
#include "ui/dialog_status.h"

#include "app/core/progress_popup.h"
#include "ui/separator.h"
#include "ui_test_support.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

class StatusPopup : public testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        owner.resize(800, 600);
        owner.show();
    }

    QWidget owner;
};

TEST_F(StatusPopup, AppearsAfterTwoSecondsWithBothLinesAndGoesWithTheRun)
{
    QPointer<QWidget> popup;
    // A mark of now is still inside the delay, so the pointer stays null.
    qint64 mark = ProgressTimeNow();
    ShowProgressWindow(popup, &owner, QStringLiteral("重命名 “照片 001.jpg”"), mark,
                       &CDialogStatus::CreateProgressPopup);
    EXPECT_TRUE(popup.isNull());

    // Moving the mark 2100 back passes the two seconds, so this call creates and shows the popup
    // through the factory.
    mark = ProgressTimeNow() - 2100;
    ShowProgressWindow(popup, &owner, QStringLiteral("重命名 “照片 001.jpg”"), mark,
                       &CDialogStatus::CreateProgressPopup);
    auto* status = qobject_cast<CDialogStatus*>(popup.data());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->StatusLabel()->text(), QStringLiteral("重命名 “照片 001.jpg”"));
    EXPECT_EQ(status->ProgressLabel()->text(), QStringLiteral("Processing ...."));

    SetProgressText(popup, QStringLiteral("已处理 %1 文件...").arg(5));
    EXPECT_EQ(status->ProgressLabel()->text(), QStringLiteral("已处理 5 文件..."));
    SaveScreenshot(status, QStringLiteral("status_popup"));

    // The run ends: the popup goes.
    delete popup;
    EXPECT_TRUE(popup.isNull());
}

TEST_F(StatusPopup, EscapeAndTheCloseBoxDoNotCloseIt)
{
    CDialogStatus popup(&owner);
    popup.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&popup, &escape);
    EXPECT_TRUE(popup.isVisible());
    // close() is refused and returns false; only hide() takes the popup away.
    EXPECT_FALSE(popup.close());
    EXPECT_TRUE(popup.isVisible());
    popup.hide();
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(StatusPopup, LabelsArePlainOnWhite)
{
    CDialogStatus popup(&owner);
    CtlColor colours;
    // Labels get a white text background and no brush, and the status label starts out with an
    // etched line.
    popup.OnCtlColor(popup.StatusLabel(), CtlColorKind::Static, colours);
    EXPECT_EQ(colours.textBackground, QColor(Qt::white));
    EXPECT_EQ(colours.brush.style(), Qt::NoBrush);
    EXPECT_EQ(popup.StatusLabel()->GetDecoration() & CSeparator::kEtchedLine, CSeparator::kEtchedLine);
    popup.show();
    popup.grab();
    // A plain label drops its line for good once painted.
    EXPECT_EQ(popup.StatusLabel()->GetDecoration() & CSeparator::kEtchedLine, 0);
}

}  // namespace
