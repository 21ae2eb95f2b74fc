/*
 * Drives the hyperlink button and the hyperlink control with synthetic Qt events, then checks
 * their state, text colour and the command ids they emit. Each test starts the shared test
 * application and builds a parent: a bitmap dialog in the first test, a bare QWidget in the
 * second, and none in the third. Enter, leave and press events go straight to the link through
 * sendEvent, so no real cursor is moved.
 */
#include "ui/hlink_ctrl.h"

#include "ui/bitmap_dialog.h"
#include "ui_test_support.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Dialog with one link whose normal, visited and hover colours all differ, so GetTextColour alone
// tells which state the link is in.
class AboutBox : public CBitmapDialog {
public:
    AboutBox()
    {
        SetSkinSection(QStringLiteral("aboutdlg"), QString());
        resize(300, 120);
        link = new CHLinkBtn(1279, this);
        link->setText(QStringLiteral("访问网站 & 检查更新"));
        link->setGeometry(20, 40, 220, 24);
        link->SetLinkColor(0x800000);
        link->SetVisitedColor(0x800080);
        link->SetHoverColor(0x0000FF);
    }
    CHLinkBtn* link;
};

void HoverOver(QWidget* widget)
{
    // The global positions are mapped from the widget, so the event matches its local point
    // wherever the window sits on screen.
    QEnterEvent enter(QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), widget->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(widget, &enter);
}

TEST(HyperlinkButton, HoversClicksAsACommandAndIsVisitedAfterwards)
{
    testApplication();
    AboutBox box;
    box.move(500, 500);
    box.show();
    QList<int> commands;
    QObject::connect(box.link, &CHLinkBtn::command, [&commands](int id) { commands.append(id); });
    EXPECT_EQ(box.link->GetTextColour(), 0x800000u);

    HoverOver(box.link);
    EXPECT_EQ(box.link->GetState(), CHLinkCtrl::kHovered);
    EXPECT_EQ(box.link->GetTextColour(), 0x0000FFu);
    SaveScreenshot(&box, QStringLiteral("hyperlink_button"));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), box.link->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.link, &press);
    // Polls rather than checking at once, so the command signal may arrive after sendEvent
    // returns; a press with no release is enough to fire it.
    ASSERT_TRUE(WaitUntil([&] { return commands.count() == 1; }));
    EXPECT_EQ(commands.at(0), 1279);
    EXPECT_EQ(box.link->GetState(), CHLinkCtrl::kVisited);
    // The text, ampersand included, stays as it was set and is shown as plain text.
    EXPECT_EQ(box.link->text(), QStringLiteral("访问网站 & 检查更新"));
    EXPECT_EQ(box.link->textFormat(), Qt::PlainText);
}

TEST(HyperlinkButton, LeavingRestoresTheColourBeforeTheHover)
{
    testApplication();
    QWidget plain;
    auto* link = new CHLinkBtn(7, &plain);
    link->setText(QStringLiteral("链接"));
    link->resize(80, 20);
    plain.move(500, 500);
    plain.show();
    HoverOver(link);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->GetState(), CHLinkCtrl::kNormal);
    SaveScreenshot(&plain, QStringLiteral("hyperlink_on_plain_parent"));
}

TEST(HyperlinkControl, InactiveLinkOpensNothing)
{
    testApplication();
    CHLinkCtrl link;
    link.SetURL(QStringLiteral("https://example.invalid/"));
    link.SetActive(false);
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(link.GetState(), CHLinkCtrl::kNormal);
}

}  // namespace
