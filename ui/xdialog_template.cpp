/*
 * Builds and runs a modal message box from a set of type flags and a parameter block. The
 * constructor picks the buttons from the flags or the custom captions, places every child at fixed
 * pixel positions and fixes the window size. DoModal then starts the optional disable and
 * countdown timers and runs the event loop. Every way out (a button, Esc or close, or the
 * countdown's end) passes through endWith, which adds the checked box's flag bit to the chosen id
 * before done(). Any click, button press or close attempt stops the countdown and puts back the
 * default button's caption.
 */
#include "ui/xdialog_template.h"

#include "app/core/dpi_scale.h"
#include "ui/long_message.h"
#include "ui/wrapped_text_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Pixel sizes of the layout, scaled for the display; buttonWidth is left unset here because layOut
// makes it wider when a countdown is shown.
struct Metrics {
    int buttonWidth;
    int buttonHeight = DpiScaleY(26);
    int buttonSpacing = DpiScaleX(6);
    int bottomGap = DpiScaleY(12);
    int checkBoxHeight = DpiScaleY(16);
    int minimumClientHeight = DpiScaleY(70);
    int margin = DpiScaleX(8);
    int messageGap = DpiScaleY(10);
};

constexpr int kIconSize = 32;
constexpr quint32 kRightAlignedButtons = 0x1;
constexpr int kMaxCustomButtons = 4;
// Every text of the box is cut to this length, so that a huge message cannot make a huge box.
constexpr int kMaxItemText = 1023;
// A plain message is kept whole up to this length (a path reaches 4,096 bytes): past what the screen
// holds it scrolls.
constexpr int kMaxMessageText = 32767;

const char16_t* const kCaptionOk = u"OK";
const char16_t* const kCaptionCancel = u"Cancel";
const char16_t* const kCaptionIgnore = u"&Ignore";
const char16_t* const kCaptionRetry = u"&Retry";
const char16_t* const kCaptionAbort = u"&Abort";
const char16_t* const kCaptionHelp = u"&Help";
const char16_t* const kCaptionYes = u"&Yes";
const char16_t* const kCaptionNo = u"&No";
const char16_t* const kCaptionContinue = u"&Continue";
const char16_t* const kCaptionDontAsk = u"Don't ask me again";
const char16_t* const kCaptionDontTell = u"Don't tell me again";
const char16_t* const kCaptionDontShow = u"Don't show again";
const char16_t* const kCaptionYesToAll = u"Y&es to All";
const char16_t* const kCaptionNoToAll = u"N&o to All";
const char16_t* const kCaptionTryAgain = u"&Try Again";
const char16_t* const kCaptionReport = u"Re&port";
const char16_t* const kCaptionIgnoreAll = u"I&gnore All";
const char16_t* const kCaptionSkip = u"&Skip";
const char16_t* const kCaptionSkipAll = u"S&kip All";

QString text(const char16_t* caption)
{
    return QString::fromUtf16(caption);
}

// Picks a standard style icon from the icon bits: zero means no icon, and any nonzero value not
// named in the switch gets the warning icon.
QIcon iconOf(quint32 type, const QStyle* style)
{
    switch (type & kMbIconMask) {
    case 0:
        return QIcon();
    case kMbIconError:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case kMbIconQuestion:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case kMbIconInformation:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    }
}

}  // namespace

CXDialogTemplate::CXDialogTemplate(QWidget* owner, const QString& message, const QString& caption, quint32 type,
                                   const MessageBoxParams& params)
    : QDialog(owner), m_type(type), m_params(params)
{
    setWindowTitle(caption.left(kMaxItemText));
    setFont(QApplication::font("QMessageBox"));
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (type & kMbTopmost)
        flags |= Qt::WindowStaysOnTopHint;

    // buttonSet must run before closeAllowed, because buttonSet is what sets m_hasCancel and
    // m_okOnly; the title-bar close button is offered only when reject would accept a close.
    const QList<ButtonSpec> buttons = buttonSet();
    if (closeAllowed())
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    layOut(message, buttons);

    // The countdown ticks once per configured second, and the disable timer fires once and then
    // re-enables the buttons.
    m_countdownTimer.setInterval(m_params.secondMilliseconds);
    connect(&m_countdownTimer, &QTimer::timeout, this, &CXDialogTemplate::countdownTick);
    m_disabledTimer.setSingleShot(true);
    connect(&m_disabledTimer, &QTimer::timeout, this, [this] { enableButtons(true); });
}

CXDialogTemplate::~CXDialogTemplate() = default;

QList<CXDialogTemplate::ButtonSpec> CXDialogTemplate::buttonSet()
{
    QList<ButtonSpec> set;
    // Custom captions are separated by newlines and at most four become buttons. The early return
    // leaves m_hasCancel and m_okOnly false, so such a box has no close button and Esc does not
    // end it.
    if (!m_params.customButtons.isEmpty()) {
        const QStringList captions = m_params.customButtons.split(u'\n');
        for (int i = 0; i < qMin(int(captions.size()), kMaxCustomButtons); ++i)
            set.append({kIdCustom1 + i, captions[i].left(kMaxItemText)});
        return set;
    }
    const bool yesToAll = m_type & kMbYesToAll;
    const bool noToAll = m_type & kMbNoToAll;
    // Appends Yes, then Yes to All if its flag is set, then No, then No to All, so each To-All
    // button sits right after its single form.
    auto yesNo = [&] {
        set.append({kIdYes, text(kCaptionYes)});
        if (yesToAll)
            set.append({kIdYesToAll, text(kCaptionYesToAll)});
        set.append({kIdNo, text(kCaptionNo)});
        if (noToAll)
            set.append({kIdNoToAll, text(kCaptionNoToAll)});
    };
    switch (m_type & kMbButtonSetMask) {
    case kMbOkCancel:
        set = {{kIdOk, text(kCaptionOk)}, {kIdCancel, text(kCaptionCancel)}};
        break;
    case kMbAbortRetryIgnore:
        set = {{kIdAbort, text(kCaptionAbort)}, {kIdRetry, text(kCaptionRetry)}, {kIdIgnore, text(kCaptionIgnore)}};
        break;
    case kMbYesNoCancel:
        yesNo();
        set.append({kIdCancel, text(kCaptionCancel)});
        break;
    case kMbYesNo:
        yesNo();
        break;
    case kMbRetryCancel:
        set = {{kIdRetry, text(kCaptionRetry)}, {kIdCancel, text(kCaptionCancel)}};
        break;
    case kMbCancelTryContinue:
        set = {{kIdCancel, text(kCaptionCancel)},
               {kIdTryAgain, text(kCaptionTryAgain)},
               {kIdContinue, text(kCaptionContinue)}};
        break;
    case kMbContinueAbort:
        set = {{kIdContinue, text(kCaptionContinue)}, {kIdAbort, text(kCaptionAbort)}};
        break;
    case kMbSkipSkipAllCancel:
        set = {{kIdSkip, text(kCaptionSkip)}, {kIdSkipAll, text(kCaptionSkipAll)}, {kIdCancel, text(kCaptionCancel)}};
        break;
    case kMbIgnoreIgnoreAllCancel:
        set = {{kIdIgnore, text(kCaptionIgnore)},
               {kIdIgnoreAll, text(kCaptionIgnoreAll)},
               {kIdCancel, text(kCaptionCancel)}};
        break;
    // Any button-set value not listed gives a lone OK, and m_okOnly is what lets Esc and the close
    // button end the box with the OK id.
    default:
        set = {{kIdOk, text(kCaptionOk)}};
        m_okOnly = true;
        break;
    }
    // A Cancel anywhere in the set makes Esc and the close button answer Cancel.
    for (const ButtonSpec& button : set)
        m_hasCancel = m_hasCancel || button.id == kIdCancel;
    return set;
}

void CXDialogTemplate::layOut(const QString& fullMessage, const QList<ButtonSpec>& setButtons)
{
    // HTML text is cut to 1,023 characters and plain text to 32,767, since only plain text can
    // scroll.
    const QString message = fullMessage.left(m_params.htmlMode ? kMaxItemText : kMaxMessageText);
    Metrics metrics;
    // Wider buttons leave room for the " = N" that the countdown adds to the default caption.
    metrics.buttonWidth = DpiScaleX(m_params.countdownSeconds > 0 ? 100 : 90);

    const QIcon icon = m_params.icon.isNull() ? iconOf(m_type, style()) : m_params.icon;
    const int iconSize = icon.isNull() ? 0 : DpiScaleX(kIconSize);

    // Without a screen, the layout assumes one 1024 wide and 768 tall.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const int heightLimit = (screen ? screen->availableGeometry().height() : 768) / 2;
    // Text may take half the screen width plus 100, less the icon column: on a 1920-pixel screen,
    // with an icon size of 32 and a margin of 8, that is 1060 - 48 = 1012.
    int widthLimit = screenWidth / 2 + 100;
    if (iconSize > 0)
        widthLimit -= iconSize + 2 * metrics.margin;

    const QFontMetrics fontMetrics(font());
    // A plain message too long for a label is not measured, because layOutLongMessage replaces
    // textRect with the scroller's area.
    const bool scrolled = !m_params.htmlMode && IsLongMessage(message);
    const QSize measured = scrolled ? QSize() : measureMessage(message, widthLimit);
    // The text box starts two margins in and is 12 wider and 5 taller than the measured size, as
    // slack around the wrapped text.
    QRect textRect(2 * metrics.margin, 2 * metrics.margin, measured.width() + 12, measured.height() + 5);
    if (iconSize > 0) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("1000"));
        m_icon->setPixmap(icon.pixmap(iconSize, iconSize));
        m_icon->setGeometry(metrics.margin, metrics.margin, iconSize, iconSize);
        // The icon sits one margin in, so the text shifts right by the icon plus one margin.
        textRect.translate(iconSize + metrics.margin, 0);
    }
    if (scrolled) {
        textRect = layOutLongMessage(message, textRect.topLeft(), QSize(widthLimit, heightLimit));
    } else if (m_params.htmlMode) {
        createHtmlBody(message, textRect);
    } else {
        auto* label = new CWrappedTextLabel(message, this);
        label->setGeometry(textRect);
    }

    // Help and Report go at the end of the row, after the type's buttons.
    QList<ButtonSpec> buttons = setButtons;
    if (m_type & kMbHelp)
        buttons.append({kIdHelp, text(kCaptionHelp)});
    if (m_params.reportButton)
        buttons.append({kIdReport, m_params.reportCaption.isEmpty() ? text(kCaptionReport)
                                                                    : m_params.reportCaption.left(kMaxItemText)});

    const int count = int(buttons.size());
    // Example: three 90-pixel buttons with 6-pixel spacing make a 282-pixel row, so with 8-pixel
    // margins the box is at least 282 + 32 = 314 wide.
    const int rowWidth = count * metrics.buttonWidth + (count - 1) * metrics.buttonSpacing;
    int clientWidth = textRect.x() + textRect.width() + 2 * metrics.margin;
    clientWidth = qMax(clientWidth, rowWidth + 4 * metrics.margin);
    const int iconBottom = iconSize > 0 ? metrics.margin + iconSize : 0;
    // The row starts one message gap below whichever is lower, the icon or the text.
    const int rowTop = qMax(iconBottom, textRect.y() + textRect.height()) + metrics.messageGap;
    int clientHeight = qMax(metrics.minimumClientHeight, rowTop + metrics.buttonHeight + metrics.bottomGap);
    // A right-aligned row keeps two margins from the right edge; otherwise the row is centred.
    const int rowLeft = (m_params.options & kRightAlignedButtons) ? clientWidth - rowWidth - 2 * metrics.margin
                                                                  : (clientWidth - rowWidth) / 2;

    // The default-button bits shifted down by 8 give a zero-based index into the full row, so a
    // masked value of 0x200 picks the third button; an index past the row falls back to the first.
    int defaultIndex = int((m_type & kMbDefaultButtonMask) >> 8);
    if (defaultIndex >= count)
        defaultIndex = 0;
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(buttons[i].caption, this);
        const int id = buttons[i].id;
        button->setObjectName(QString::number(id));
        button->setGeometry(rowLeft + i * (metrics.buttonWidth + metrics.buttonSpacing), rowTop, metrics.buttonWidth,
                            metrics.buttonHeight);
        // A button does not become the Enter target by taking focus; only the one marked default
        // below answers Enter.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { press(id); });
        // Help and Report stay out of m_buttons, so the disable period never greys them.
        if (id != kIdHelp && id != kIdReport)
            m_buttons.append(button);
        if (i == defaultIndex) {
            button->setDefault(true);
            m_defaultButton = button;
            m_defaultId = id;
            m_defaultCaption = buttons[i].caption;
        }
    }

    // Only the first don't-again flag found, in this order, gets a check box, and its bit is what
    // endWith adds to the result.
    const char16_t* checkCaption = nullptr;
    if (m_type & kMbDontAskAgain) {
        m_checkBit = kMbDontAskAgain;
        checkCaption = kCaptionDontAsk;
    } else if (m_type & kMbDontTellAgain) {
        m_checkBit = kMbDontTellAgain;
        checkCaption = kCaptionDontTell;
    } else if (m_type & kMbDontShowAgain) {
        m_checkBit = kMbDontShowAgain;
        checkCaption = kCaptionDontShow;
    }
    if (checkCaption) {
        m_checkBox = new QCheckBox(text(checkCaption), this);
        m_checkBox->setObjectName(QString::number(kIdCheckBox));
        const int textWidth = fontMetrics.horizontalAdvance(m_checkBox->text());
        // The box is a third wider than its text, or as wide as its size hint if that is larger: a
        // 120-pixel caption gets 160.
        const int width = qMax(textWidth + textWidth / 3, m_checkBox->sizeHint().width());
        const int height = qMax(metrics.checkBoxHeight, m_checkBox->sizeHint().height());
        // The box sits below the button row, and the window grows if the box reaches past its
        // edge.
        const QRect box(2 * metrics.buttonSpacing + 5, rowTop + metrics.buttonHeight + 2 * metrics.buttonSpacing, width,
                        height);
        m_checkBox->setGeometry(box);
        clientWidth = qMax(clientWidth, box.x() + box.width() + metrics.margin);
        clientHeight = qMax(clientHeight, box.y() + box.height() + metrics.margin);
    }
    setFixedSize(clientWidth, clientHeight);
}

// The trailing question is measured at the full room width. The scroller gets the room's height
// less the question's, and the question label goes 6 pixels below it with the same +12/+5 slack as
// a plain label.
QRect CXDialogTemplate::layOutLongMessage(const QString& message, const QPoint& topLeft, const QSize& room)
{
    const MessageParts parts = SplitTrailingQuestion(message);
    const QSize question = parts.question.isEmpty() ? QSize() : measureMessage(parts.question, room.width());
    QPlainTextEdit* view = NewMessageView(parts.body, QSize(room.width(), room.height() - question.height()), this);
    view->move(topLeft);
    QRect used = view->geometry();
    if (!parts.question.isEmpty()) {
        auto* label = new CWrappedTextLabel(parts.question, this);
        label->setGeometry(QRect(used.bottomLeft() + QPoint(0, 6), question + QSize(12, 5)));
        used = used.united(label->geometry());
    }
    return used;
}

// While the disable period runs, Esc and the close button also do nothing, because closeAllowed
// checks m_buttonsDisabled. The int that exec returns is the id plus any flag bits.
quint32 CXDialogTemplate::DoModal()
{
    if (m_params.disabledSeconds > 0) {
        enableButtons(false);
        m_disabledTimer.start(m_params.disabledSeconds * m_params.secondMilliseconds);
    }
    if (m_params.countdownSeconds > 0) {
        m_secondsLeft = m_params.countdownSeconds;
        m_countdownTimer.start();
    }
    return quint32(exec());
}

void CXDialogTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A position of (0, 0) counts as none given. The frame is then centred on the owner's
    // top-level window or, without an owner, on the free area of the screen.
    if (m_params.x != 0 || m_params.y != 0) {
        move(m_params.x, m_params.y);
    } else {
        QRect frame = frameGeometry();
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (owner)
            frame.moveCenter(owner->frameGeometry().center());
        else if (const QScreen* target = screen())
            frame.moveCenter(target->availableGeometry().center());
        move(frame.topLeft());
    }
    // Focus goes to the default button, so keyboard input starts there.
    if (m_defaultButton)
        m_defaultButton->setFocus();
    if (m_type & kMbSetForeground) {
        raise();
        activateWindow();
    }
}

bool CXDialogTemplate::closeAllowed() const
{
    // Esc and the close button work only when the box has an answer to give (Cancel or the lone
    // OK) and the buttons are not in their disable period.
    return !m_buttonsDisabled && (m_hasCancel || m_okOnly);
}

void CXDialogTemplate::reject()
{
    // Any close attempt stops the countdown, even one that is then refused.
    stopCountdown();
    if (!closeAllowed())
        return;
    endWith(m_hasCancel ? kIdCancel : kIdOk);
}

void CXDialogTemplate::mousePressEvent(QMouseEvent* event)
{
    // A click anywhere in the box also stops the countdown.
    stopCountdown();
    QDialog::mousePressEvent(event);
}

void CXDialogTemplate::press(int id)
{
    stopCountdown();
    // Help and Report run their callbacks and leave the box open; every other id ends it.
    if (id == kIdHelp) {
        if (m_params.helpCallback)
            m_params.helpCallback(m_params.helpContext);
        return;
    }
    if (id == kIdReport) {
        if (m_params.reportCallback)
            m_params.reportCallback();
        return;
    }
    endWith(quint32(id));
}

void CXDialogTemplate::endWith(quint32 result)
{
    // The check box's flag bit is added to the id, so one value carries both.
    if (m_checkBox && m_checkBox->isChecked())
        result += m_checkBit;
    done(int(result));
}

void CXDialogTemplate::stopCountdown()
{
    // Only a running countdown has changed the caption, so the caption is put back only then.
    if (!m_countdownTimer.isActive())
        return;
    m_countdownTimer.stop();
    if (m_defaultButton)
        m_defaultButton->setText(m_defaultCaption);
}

void CXDialogTemplate::countdownTick()
{
    // Each tick shows the seconds left and then lowers the count. With 3 seconds the ticks show 3,
    // 2 and 1, and the fourth tick ends the box with the default id plus kMbResultTimedOut.
    if (m_secondsLeft > 0) {
        if (m_defaultButton)
            m_defaultButton->setText(QStringLiteral("%1 = %2").arg(m_defaultCaption).arg(m_secondsLeft));
        --m_secondsLeft;
        return;
    }
    m_countdownTimer.stop();
    endWith(quint32(m_defaultId) + kMbResultTimedOut);
}

void CXDialogTemplate::enableButtons(bool enable)
{
    // m_buttonsDisabled also blocks Esc and the close button through closeAllowed.
    m_buttonsDisabled = !enable;
    for (QPushButton* button : std::as_const(m_buttons))
        button->setEnabled(enable);
    update();
}
