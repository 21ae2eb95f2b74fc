/*
 * Tests ExtendedMessageBox by running each box modally and acting on it from inside its event
 * loop. RunBox is the shared path: it shows a box with a type word, optional parameters and a
 * message. It then lets an action read or press the box once the box is visible, and returns the
 * box's result word. Two parameterised suites cover the button sets and the Escape key. Single
 * tests cover the error caption and icon, the default-button bits, the checkbox bit, countdown and
 * disabled periods, custom and report buttons, and the desktop QMessageBox used for system-modal
 * errors. Others cover long and plain-text messages and the two HTML body kinds. Buttons are
 * looked up by object names that hold their numeric ids.
 */
#include "ui/extended_message_box.h"

#include "app/core/dpi_scale.h"
#include "modal_driver.h"
#include "ui/colour_ref.h"
#include "ui/html_wnd.h"
#include "ui/system_message_box.h"
#include "ui/xdialog_template.h"
#include "ui/xhtml_static.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The boxes' counted seconds, shortened.
constexpr int kShortSecond = 100;

using BoxAction = std::function<void(QDialog* box)>;

// Shows the box and, once it is up, runs the action on it from the event loop. A safety timer
// rejects whatever box is still open long after, so a failing test never hangs.
quint32 RunBox(quint32 type, const BoxAction& action, const MessageBoxParams* params = nullptr,
               const QString& text = QStringLiteral("无法重命名 “报告.txt”：拒绝访问。"))
{
    // Called before the driver and the box are made, since both need the test application.
    testApplication();
    bool acted = false;
    // The driver may call the lambda on every tick; acted makes the action run once, and only
    // after the box is visible.
    const ModalDriver<QDialog> driver(
        ModalTimes::EveryTick,
        [&](QDialog& box) {
            if (acted || !box.isVisible())
                return;
            acted = true;
            action(&box);
        },
        10);
    // The timer is single-shot and ends whatever modal dialog is active with done(-1) after 30
    // seconds.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->done(-1);
    });
    safety.start(30000);
    // ExtendedMessageBox does not return until the box closes, so the driver and the timer stay
    // alive for the box's whole life.
    return ExtendedMessageBox(nullptr, text, QString(), type, params);
}

QList<QPushButton*> ButtonsLeftToRight(QDialog* box)
{
    // Sorting by x gives the buttons in on-screen order rather than child order, which the caption
    // lists below rely on.
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->geometry().x() < b->geometry().x(); });
    return buttons;
}

QStringList Captions(QDialog* box)
{
    QStringList captions;
    for (QPushButton* button : ButtonsLeftToRight(box))
        captions.append(button->text());
    return captions;
}

void Press(QDialog* box, int id)
{
    // Each button's object name is its id in decimal, for example kIdCancel as a string.
    box->findChild<QPushButton*>(QString::number(id))->click();
}

void PressEscape(QDialog* box)
{
    // The Escape press goes straight to the dialog, not to a focused child.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
}

// name labels the case in test names and output; captions are the expected texts left to right;
// pressed is the id clicked and expected back as the result.
struct SetCase {
    const char* name;
    quint32 type;
    QStringList captions;
    int pressed;
};

// Lets Google Test print a case by its name instead of as raw bytes.
void PrintTo(const SetCase& c, std::ostream* out)
{
    *out << c.name;
}

class ButtonSet : public testing::TestWithParam<SetCase> { };

TEST_P(ButtonSet, ShowsItsButtonsInOrderAndAnswersThePressedOne)
{
    const SetCase& c = GetParam();
    QStringList shown;
    const quint32 result = RunBox(c.type, [&](QDialog* box) {
        shown = Captions(box);
        Press(box, c.pressed);
    });
    EXPECT_EQ(shown, c.captions);
    EXPECT_EQ(result, quint32(c.pressed));
}

// Buttons with a mnemonic show the & marker in their captions, while OK and Cancel have none. 12
// in the button-set bits is expected to fall back to a lone OK, and kMbHelp puts Help after the
// set's buttons.
const SetCase kSets[] = {
    {"Ok", kMbOk, {"OK"}, kIdOk},
    {"OkCancel", kMbOkCancel, {"OK", "Cancel"}, kIdCancel},
    {"AbortRetryIgnore", kMbAbortRetryIgnore, {"&Abort", "&Retry", "&Ignore"}, kIdRetry},
    {"YesNoCancelToAll",
     kMbYesNoCancel | kMbYesToAll | kMbNoToAll,
     {"&Yes", "Y&es to All", "&No", "N&o to All", "Cancel"},
     kIdNoToAll},
    {"YesNoWithYesToAll", kMbYesNo | kMbYesToAll, {"&Yes", "Y&es to All", "&No"}, kIdYesToAll},
    {"RetryCancel", kMbRetryCancel, {"&Retry", "Cancel"}, kIdRetry},
    {"CancelTryContinue", kMbCancelTryContinue, {"Cancel", "&Try Again", "&Continue"}, kIdTryAgain},
    {"ContinueAbort", kMbContinueAbort, {"&Continue", "&Abort"}, kIdContinue},
    {"SkipSkipAllCancel", kMbSkipSkipAllCancel, {"&Skip", "S&kip All", "Cancel"}, kIdSkipAll},
    {"IgnoreIgnoreAllCancel",
     kMbIgnoreIgnoreAllCancel | kMbIconError,
     {"&Ignore", "I&gnore All", "Cancel"},
     kIdIgnoreAll},
    {"AboveNineIsOk", 12, {"OK"}, kIdOk},
    {"HelpAfterTheSet", kMbOkCancel | kMbHelp, {"OK", "Cancel", "&Help"}, kIdOk},
};

// The case name becomes the test name, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(ExtendedMessageBox, ButtonSet, testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

struct EscapeCase {
    const char* name;
    quint32 type;
    int escapeResult;  // 0: Escape is ignored
};

void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EscapeKey : public testing::TestWithParam<EscapeCase> { };

TEST_P(EscapeKey, EndsTheBoxOnlyWhenItHasCancelOrOnlyOk)
{
    const EscapeCase& c = GetParam();
    bool stillOpen = false;
    bool closeBox = false;
    // Escape is tried first and close() second, so a box that ignores Escape must also refuse to
    // close. If the box stays open, its leftmost button is clicked so that RunBox returns.
    const quint32 result = RunBox(c.type, [&](QDialog* box) {
        closeBox = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        PressEscape(box);
        box->close();
        stillOpen = box->isVisible();
        if (stillOpen)
            ButtonsLeftToRight(box).first()->click();
    });
    // A close button in the title bar is expected exactly when Escape ends the box.
    EXPECT_EQ(closeBox, c.escapeResult != 0);
    if (c.escapeResult == 0) {
        EXPECT_TRUE(stillOpen);
    } else {
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(result, quint32(c.escapeResult));
    }
}

// Escape is expected to end a box with Cancel when its set has Cancel, and with OK for a lone OK;
// sets without either ignore it.
const EscapeCase kEscapes[] = {
    {"OkEndsWithOk", kMbOk, kIdOk},
    {"OkCancelEndsWithCancel", kMbOkCancel, kIdCancel},
    {"AbortRetryIgnoreIgnored", kMbAbortRetryIgnore, 0},
    {"YesNoCancelEndsWithCancel", kMbYesNoCancel, kIdCancel},
    {"YesNoIgnored", kMbYesNo, 0},
    {"ContinueAbortIgnored", kMbContinueAbort, 0},
    {"SkipEndsWithCancel", kMbSkipSkipAllCancel, kIdCancel},
    {"IgnoreAllEndsWithCancel", kMbIgnoreIgnoreAllCancel | kMbIconError, kIdCancel},
};

INSTANTIATE_TEST_SUITE_P(ExtendedMessageBox, EscapeKey, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// The icon is looked for as a child widget named "1000".
TEST(ExtendedMessageBox, RenameErrorPromptHasErrorCaptionIconAndIgnoreAsDefault)
{
    QString title;
    bool hasIcon = false;
    QString defaultCaption;
    const quint32 result = RunBox(kMbIgnoreIgnoreAllCancel | kMbIconError, [&](QDialog* box) {
        title = box->windowTitle();
        hasIcon = box->findChild<QWidget*>(QStringLiteral("1000")) != nullptr;
        for (QPushButton* button : ButtonsLeftToRight(box)) {
            if (button->isDefault())
                defaultCaption = button->text();
        }
        SaveScreenshot(box, QStringLiteral("extended_message_box"));
        // Escape closes this box with Cancel, even though Ignore is its default button.
        PressEscape(box);
    });
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(defaultCaption, QStringLiteral("&Ignore"));
    EXPECT_EQ(result, quint32(kIdCancel));
}

TEST(ExtendedMessageBox, DefaultButtonBitsChooseAndOverflowToTheFirst)
{
    // kMbDefaultButton2 makes No, the second button, the default. A default-button value past the
    // set's three buttons falls back to the first, Yes.
    for (const auto& [type, expected] :
         {std::pair {kMbYesNoCancel | kMbDefaultButton2, kIdNo}, std::pair {kMbYesNoCancel | 0x500u, kIdYes}}) {
        const quint32 result = RunBox(type, [](QDialog* box) {
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->isDefault())
                    button->click();
            }
        });
        EXPECT_EQ(result, quint32(expected));
    }
}

TEST(ExtendedMessageBox, TickedCheckBoxAddsItsBit)
{
    QString checkCaption;
    // With both checkbox flags set, the "ask" caption and kMbDontAskAgain are expected. The result
    // is the button id plus that bit, and MessageBoxButton and MessageBoxChecked split it apart
    // again.
    const quint32 result = RunBox(kMbYesNo | kMbDontAskAgain | kMbDontShowAgain, [&](QDialog* box) {
        auto* check = box->findChild<QCheckBox*>(QString::number(kIdCheckBox));
        checkCaption = check->text();
        check->setChecked(true);
        SaveScreenshot(box, QStringLiteral("extended_message_box_check"));
        Press(box, kIdYes);
    });
    EXPECT_EQ(checkCaption, QStringLiteral("Don't ask me again"));
    EXPECT_EQ(result, quint32(kIdYes) + kMbDontAskAgain);
    EXPECT_EQ(MessageBoxButton(result), kIdYes);
    EXPECT_TRUE(MessageBoxChecked(result));
}

TEST(ExtendedMessageBox, CountdownPressesTheDefaultButton)
{
    MessageBoxParams params;
    // The countdown is one second long, and each second is shortened to 100 milliseconds.
    params.countdownSeconds = 1;
    params.secondMilliseconds = kShortSecond;
    QStringList seen;
    // The watcher is declared out here so that it outlives the action. Every 5 milliseconds it
    // records the OK caption whenever the caption changes.
    QTimer watcher;
    const quint32 result = RunBox(
        kMbOkCancel,
        [&](QDialog* box) {
            auto* ok = box->findChild<QPushButton*>(QString::number(kIdOk));
            QObject::connect(&watcher, &QTimer::timeout, [&seen, ok] {
                if (seen.isEmpty() || seen.last() != ok->text())
                    seen.append(ok->text());
            });
            watcher.start(5);
        },
        &params);
    // Stopped once the box has returned, so no later tick reads the OK button.
    watcher.stop();
    // When the countdown runs out, the default button's id comes back with kMbResultTimedOut
    // added.
    EXPECT_EQ(result, quint32(kIdOk) + kMbResultTimedOut);
    EXPECT_TRUE(MessageBoxTimedOut(result));
    EXPECT_TRUE(seen.contains(QStringLiteral("OK = 1"))) << seen.join(u'|').toStdString();
}

TEST(ExtendedMessageBox, ClickIntoTheBoxStopsTheCountdown)
{
    MessageBoxParams params;
    params.countdownSeconds = 1;
    params.secondMilliseconds = kShortSecond;
    QString captionAfterClick;
    const quint32 result = RunBox(
        kMbOkCancel,
        [&](QDialog* box) {
            // A left press at (2, 2) inside the box is expected to stop the countdown.
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &click);
            // Well past the countdown, the box is still open and the caption is plain again.
            QTimer::singleShot(kShortSecond * 5 / 2, box, [&captionAfterClick, box] {
                captionAfterClick = box->findChild<QPushButton*>(QString::number(kIdOk))->text();
                Press(box, kIdCancel);
            });
        },
        &params);
    EXPECT_EQ(result, quint32(kIdCancel));
    EXPECT_EQ(captionAfterClick, QStringLiteral("OK"));
}

TEST(ExtendedMessageBox, DisabledPeriodKeepsButtonsAndEscapeOffUntilItEnds)
{
    MessageBoxParams params;
    // For one shortened second, the buttons are disabled and Escape does nothing.
    params.disabledSeconds = 1;
    params.secondMilliseconds = kShortSecond;
    bool enabledAtFirst = true;
    bool escapeIgnored = false;
    const quint32 result = RunBox(
        kMbOkCancel,
        [&](QDialog* box) {
            auto* ok = box->findChild<QPushButton*>(QString::number(kIdOk));
            enabledAtFirst = ok->isEnabled();
            PressEscape(box);
            escapeIgnored = box->isVisible();
            // Parented to the box so the poll is deleted with it. Every 20 milliseconds it clicks
            // OK as soon as OK is enabled.
            QTimer* poll = new QTimer(box);
            QObject::connect(poll, &QTimer::timeout, [ok] {
                if (ok->isEnabled())
                    ok->click();
            });
            poll->start(20);
        },
        &params);
    EXPECT_FALSE(enabledAtFirst);
    EXPECT_TRUE(escapeIgnored);
    // OK is pressed after the disabled period ends, so the result carries no extra bits.
    EXPECT_EQ(result, quint32(kIdOk));
}

TEST(ExtendedMessageBox, CustomCaptionsAndReportButton)
{
    MessageBoxParams params;
    // The captions are split at newlines, take the place of the OK set and get ids from kIdCustom1
    // upward. The report button comes after them as "Re&port".
    params.customButtons = QStringLiteral("继续\n跳过\n停止");
    params.reportButton = true;
    int reports = 0;
    params.reportCallback = [&reports] { ++reports; };
    QStringList shown;
    const quint32 result = RunBox(
        kMbOk,
        [&](QDialog* box) {
            shown = Captions(box);
            // Pressing Report runs the callback once and keeps the box open, so the second custom
            // button can still be pressed.
            Press(box, kIdReport);
            Press(box, kIdCustom1 + 1);
        },
        &params);
    EXPECT_EQ(shown, QStringList({"继续", "跳过", "停止", "Re&port"}));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(result, quint32(kIdCustom1 + 1));
}

TEST(ExtendedMessageBox, SystemModalErrorShowsTheDesktopBox)
{
    bool desktopBox = false;
    // A system-modal error is expected to appear as a QMessageBox, and rejecting it answers
    // Cancel.
    const quint32 result = RunBox(kMbSystemModal | kMbIconError | kMbOkCancel, [&](QDialog* box) {
        desktopBox = qobject_cast<QMessageBox*>(box) != nullptr;
        box->reject();
    });
    EXPECT_TRUE(desktopBox);
    EXPECT_EQ(result, quint32(kIdCancel));
}

// What a box of a long message shows: the text of its scrolling view, its question, and whether the
// box, its question and its buttons lie within the screen.
struct LongMessageShown {
    QString viewText;
    QString question;
    bool fits = false;
};

// The view is the child named "message", and its text is compared with line breaks removed. The
// question is the last visible, non-empty plain-text label. fits holds only when every label and
// button rectangle, in global coordinates, adds nothing to the frame and the frame lies within the
// screen's available area.
LongMessageShown LookAtLongMessage(QDialog* box)
{
    LongMessageShown shown;
    const auto* view = box->findChild<QPlainTextEdit*>(QStringLiteral("message"));
    if (view)
        shown.viewText = view->toPlainText().remove(u'\n');
    QRect parts = box->frameGeometry();
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->isVisible() && label->textFormat() == Qt::PlainText && !label->text().isEmpty()) {
            shown.question = label->text();
            parts = parts.united(QRect(label->mapToGlobal(QPoint()), label->size()));
        }
    }
    for (QPushButton* button : box->findChildren<QPushButton*>())
        parts = parts.united(QRect(button->mapToGlobal(QPoint()), button->size()));
    shown.fits = parts == box->frameGeometry() && box->screen()->availableGeometry().contains(parts);
    return shown;
}

// A message of any length keeps its text, scrolled, with its question and buttons in sight in a box
// that fits the screen: the rename error of a path as long as Linux allows, and a script's alert of a
// megabyte.
TEST(ExtendedMessageBox, LongMessageScrollsAboveItsQuestion)
{
    // One slash, 999 three-unit "目录/" segments and "a.txt" give a path of 3003 UTF-16 units.
    const QString path = QStringLiteral("/") + QStringLiteral("目录/").repeated(999) + QStringLiteral("a.txt");
    const QString body = QStringLiteral("无法重命名 ") + path + QStringLiteral("\n\nError: 拒绝访问。");
    const QString question = QStringLiteral("Ignore this error and continue processing?");
    LongMessageShown renameBox;
    RunBox(
        kMbIgnoreIgnoreAllCancel | kMbIconError,
        [&](QDialog* box) {
            renameBox = LookAtLongMessage(box);
            Press(box, kIdCancel);
        },
        nullptr, body + QStringLiteral("\n\n") + question);
    EXPECT_EQ(renameBox.viewText, QString(body).remove(u'\n'));
    EXPECT_EQ(renameBox.question, question);
    EXPECT_TRUE(renameBox.fits);

    // (1 << 20) / 3 is 349525, and that many three-unit repeats give 1048575 units, one short of a
    // mebibyte.
    const QString alert = QStringLiteral("ab ").repeated((1 << 20) / 3);
    LongMessageShown alertBox;
    bool acted = false;
    // A second driver, for the QMessageBox that ShowSystemMessageBox opens; this alert has no
    // question.
    const ModalDriver<QMessageBox> driver(
        ModalTimes::EveryTick,
        [&](QMessageBox& box) {
            if (acted || !box.isVisible())
                return;
            acted = true;
            alertBox = LookAtLongMessage(&box);
            box.button(QMessageBox::Ok)->click();
        },
        10);
    EXPECT_EQ(ShowSystemMessageBox(nullptr, alert, QStringLiteral("Alert"), kMbOk), quint32(kIdOk));
    EXPECT_EQ(alertBox.viewText, QString(alert).remove(u'\n'));
    EXPECT_TRUE(alertBox.question.isEmpty());
    EXPECT_TRUE(alertBox.fits);
}

TEST(ExtendedMessageBox, MessageIsShownAsPlainText)
{
    QString shown;
    RunBox(
        kMbOk,
        [&](QDialog* box) {
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->textFormat() == Qt::PlainText)
                    shown = label->text();
            }
            Press(box, kIdOk);
        },
        nullptr, QStringLiteral("<b>a.txt</b>"));
    // The markup is expected to appear literally, not rendered.
    EXPECT_EQ(shown, QStringLiteral("<b>a.txt</b>"));
}

// The link is what the viewer window reports as its first link; the static control is expected to
// keep the whole markup.
const QString kHtmlMessage = QStringLiteral("<b>3 个文件</b>无法重命名:<br>"
                                            "<font color=\"#C00000\">报告.txt</font> 拒绝访问<br>"
                                            "<a href=\"https://example.org/help\">帮助</a>");

// What the box showed, read while it was open.
struct HtmlBodyShown {
    bool found = false;
    bool viewerWindow = false;
    bool secondStatic = false;
    QSize bodySize;
    QRgb inside = 0;
    QString viewerText;
    COLORREF borderColour = 0;
    unsigned borderSize = 0;
    QColor buttonFace;
};

// Finds the body named "htmlBody" and samples one pixel 8 from its right edge and 4 from its
// bottom. It tells the two viewer kinds apart by qobject_cast. The palette's button colour is kept
// to compare against when no usable style is given.
HtmlBodyShown RunHtmlBox(const MessageBoxParams& params, const QString& screenshot = QString())
{
    HtmlBodyShown shown;
    RunBox(
        kMbOk | kMbIconInformation,
        [&](QDialog* box) {
            shown.buttonFace = box->palette().color(QPalette::Button);
            auto* body = box->findChild<QWidget*>(QStringLiteral("htmlBody"));
            shown.found = body != nullptr;
            if (body) {
                shown.bodySize = body->size();
                // Inside the page, clear of the border and the text.
                shown.inside = body->grab().toImage().pixel(body->width() - 8, body->height() - 4);
            }
            if (auto* viewer = qobject_cast<CHTMLWnd*>(body)) {
                shown.viewerWindow = true;
                shown.viewerText = viewer->Control().Document().Links().Element(0);
            }
            if (auto* control = qobject_cast<CXHTMLStatic*>(body)) {
                shown.secondStatic = true;
                shown.borderColour = control->BorderColor();
                shown.borderSize = control->BorderSize();
                shown.viewerText = control->HtmlText();
            }
            if (!screenshot.isEmpty())
                SaveScreenshot(box, screenshot);
            Press(box, kIdOk);
        },
        &params, kHtmlMessage);
    return shown;
}

TEST(ExtendedMessageBoxHtml, ViewerWindowShowsTheMessageOnTheStyledPage)
{
    MessageBoxParams params;
    params.htmlMode = true;
    params.htmlWidth = 40;
    params.htmlHeight = 30;
    // The style's background colour is expected at the sampled pixel.
    params.htmlStyle = QStringLiteral(R"({"background-color": "#FFF4E0", "border-size": 2, "border-color": "red"})");
    const HtmlBodyShown shown = RunHtmlBox(params, QStringLiteral("message_box_html_viewer"));
    ASSERT_TRUE(shown.viewerWindow);
    EXPECT_EQ(shown.viewerText, QStringLiteral("https://example.org/help"));
    EXPECT_EQ(shown.inside, qRgb(0xFF, 0xF4, 0xE0));
}

TEST(ExtendedMessageBoxHtml, SecondStaticControlTakesBackgroundAndBorderFromTheStyle)
{
    MessageBoxParams params;
    params.htmlMode = true;
    params.htmlViewerKind = kHtmlViewerStatic;
    params.htmlWidth = 40;
    params.htmlHeight = 30;
    // LightYellow is the named colour 255, 255, 224, and "Red" is expected as MakeColour(255, 0,
    // 0).
    params.htmlStyle =
        QStringLiteral(R"({"background-color": "LightYellow", "border-size": 3, "border-color": "Red"})");
    const HtmlBodyShown shown = RunHtmlBox(params, QStringLiteral("message_box_html_static"));
    ASSERT_TRUE(shown.secondStatic);
    EXPECT_EQ(shown.viewerText, kHtmlMessage);
    EXPECT_EQ(shown.borderSize, 3u);
    EXPECT_EQ(shown.borderColour, MakeColour(255, 0, 0));
    EXPECT_EQ(shown.inside, qRgb(255, 255, 224));
}

TEST(ExtendedMessageBoxHtml, WithoutAUsableStyleThePageHasTheButtonFace)
{
    // An empty string, text that is not JSON, and a JSON array instead of an object all leave the
    // page in the button face colour.
    for (const QString& style : {QString(), QStringLiteral("not json"), QStringLiteral("[1, 2]")}) {
        SCOPED_TRACE(style.toStdString());
        MessageBoxParams params;
        params.htmlMode = true;
        params.htmlStyle = style;
        const HtmlBodyShown shown = RunHtmlBox(params);
        ASSERT_TRUE(shown.found);
        EXPECT_EQ(shown.inside, shown.buttonFace.rgb());
    }
}

TEST(ExtendedMessageBoxHtml, SizeParametersAreAddedOrFixed)
{
    MessageBoxParams params;
    params.htmlMode = true;
    // Without size parameters, the body keeps its measured size, which the other cases are
    // compared with.
    const QSize measured = RunHtmlBox(params).bodySize;
    params.htmlWidth = 100;
    params.htmlHeight = 50;
    // By default, the width and height are scaled for DPI and added to the measured size.
    EXPECT_EQ(RunHtmlBox(params).bodySize, measured + QSize(DpiScaleX(100), DpiScaleY(50)));
    params.htmlSizeAdded = false;
    params.htmlWidth = 300;
    params.htmlHeight = 0;
    // With htmlSizeAdded off, the width becomes the scaled 300 plus 12, and a height of 0 keeps
    // the measured height.
    EXPECT_EQ(RunHtmlBox(params).bodySize, QSize(DpiScaleX(300) + 12, measured.height()));
}

}  // namespace
