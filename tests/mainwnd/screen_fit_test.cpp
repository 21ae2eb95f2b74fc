#include "main_window_commands_fixture.h"

#include "app/core/dpi_scale.h"
#include "mainwnd/criteria_group_box.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialog_zoom.h"
#include "mainwnd/main_status_bar.h"
#include "mainwnd/window_control_ids.h"
#include "ui/gradient_static.h"

#include <QPushButton>
#include <QScreen>

// The main window on the screen the test program runs with (CTest runs these on 1024x768 too): its frame
// within the work area and every control of it inside the window, at the first start and maximised, in the
// desktop's font and in a size set by hand that the screen cannot hold.

namespace {

QRect ScreenWorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

void ExpectEveryControlReachable(CQuillmarkDlg& window)
{
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(ScreenWorkArea().contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << ", least width " << window.minimumSizeHint().width();
    QList<QWidget*> controls = window.Panels().findChildren<QWidget*>();
    controls << window.PreviewButton() << window.findChild<QPushButton*>(ControlName(kControlRenameButton));
    for (const QWidget* control : controls) {
        if (!control->isVisibleTo(&window) || control->window() != &window)
            continue;
        const QRect place(control->mapTo(&window, QPoint()), control->size());
        EXPECT_TRUE(window.rect().contains(place))
            << control->metaObject()->className() << " " << control->objectName().toStdString() << " at " << place.x()
            << "," << place.y() << " " << place.width() << "x" << place.height();
    }
    EXPECT_TRUE(window.Panels().Box(kGroupNumbering)->isVisible());
}

class ScreenFitTest : public MainWindowCommandsTest {
protected:
    void SetUp() override
    {
        MainWindowCommandsTest::SetUp();
        m_desktopFont = QApplication::font();
        CCustomOccManager::Instance().Install();
    }
    void TearDown() override
    {
        MainWindowCommandsTest::TearDown();
        CCustomOccManager::Instance().Uninstall();
        CCustomOccManager::Instance().Configure({}, m_desktopFont);
        QApplication::setFont(m_desktopFont);
    }

    void OpenThenMaximise()
    {
        Open();
        {
            SCOPED_TRACE("first start");
            ExpectEveryControlReachable(*m_window);
        }
        m_window->showMaximized();
        ASSERT_TRUE(
            WaitUntil([this] { return m_window->isMaximized() && m_window->frameGeometry() == ScreenWorkArea(); }));
        QApplication::processEvents();
        SCOPED_TRACE("maximised");
        ExpectEveryControlReachable(*m_window);
    }

    QFont m_desktopFont;
};

TEST_F(ScreenFitTest, EveryControlIsOnTheScreenAtTheFirstStartAndMaximised)
{
    CCustomOccManager::Instance().Configure({QString(), 0, 0}, m_desktopFont);
    OpenThenMaximise();
}

// A size set by hand far above what the screen holds goes down to the desktop's; the window says so.
TEST_F(ScreenFitTest, AFontSizeSetByHandThatTheScreenCannotHoldIsLoweredAndTold)
{
    CCustomOccManager::Instance().Configure({QString(), 20, 0}, m_desktopFont);
    OpenThenMaximise();
    EXPECT_LT(m_window->font().pointSize(), 20);
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("字体大小 20 超出此屏幕，使用 %1").arg(m_window->font().pointSize()));
}

// A desktop font so large that six columns of panels do not fit even at its smallest step: they wrap into five.
TEST_F(ScreenFitTest, ALargeDesktopFontStillLeavesEveryControlOnTheScreen)
{
    QFont large = m_desktopFont;
    large.setPointSize(m_desktopFont.pointSize() + 1);
    CCustomOccManager::Instance().Configure({QString(), 0, 0}, large);
    OpenThenMaximise();
}

// The banner shows only in a window wider than the font step's threshold, beside the buttons, reaching a
// little below the Rename button.
TEST_F(ScreenFitTest, TheBannerShowsOnlyInAVeryWideWindow)
{
    CCustomOccManager::Instance().Configure({QString(), 0, 0}, m_desktopFont);
    Open();
    const int stepInEffect = m_window->FontStep() - CCustomOccManager::Instance().LoweredBy();
    const int threshold = DpiScaleX(stepInEffect * 100 + 1585);
    const auto resizeTo = [this](int width) {
        m_window->resize(width, m_window->height());
        ASSERT_TRUE(WaitUntil([this, width] { return m_window->width() == width; }));
        QApplication::processEvents();
    };
    resizeTo(threshold);
    EXPECT_FALSE(m_window->Banner()->isVisible());
    resizeTo(threshold + 1);
    ASSERT_TRUE(m_window->Banner()->isVisible());
    const auto* rename = m_window->findChild<QPushButton*>(ControlName(kControlRenameButton));
    const QRect banner(m_window->Banner()->mapTo(m_window.get(), QPoint()), m_window->Banner()->size());
    const QRect button(rename->mapTo(m_window.get(), QPoint()), rename->size());
    EXPECT_EQ(banner.bottom(), button.bottom() + DpiScaleY(10));
    EXPECT_LT(banner.right(), m_window->PreviewButton()->mapTo(m_window.get(), QPoint()).x());
    resizeTo(threshold);
    EXPECT_FALSE(m_window->Banner()->isVisible());
}

}  // namespace
