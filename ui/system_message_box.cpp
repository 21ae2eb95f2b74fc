/*
 * Turns a message-box type word into a QMessageBox. The masked button bits choose the button set,
 * the icon bits choose the icon, and the default-button bits, shifted down by 8, give the index of
 * the default button. Text judged long moves into a scrolling view, and the label keeps only its
 * trailing question. The box runs modally through exec. The pressed standard button is mapped back
 * to the program's id, and any result that matches no button gives kIdCancel.
 */
#include "ui/system_message_box.h"

#include "ui/extended_message_box.h"
#include "ui/long_message.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpacerItem>

namespace {

struct StandardButton {
    QMessageBox::StandardButton button;
    int id;
};

QList<StandardButton> buttonsOf(quint32 set)
{
    switch (set) {
    case kMbOkCancel:
        return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kMbAbortRetryIgnore:
        return {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    case kMbYesNoCancel:
        return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNo:
        return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case kMbRetryCancel:
        return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    case kMbCancelTryContinue:
        // Try Again and Continue reuse Qt's Retry and Ignore buttons, so those captions show while
        // kIdTryAgain and kIdContinue are returned.
        return {
            {QMessageBox::Cancel, kIdCancel}, {QMessageBox::Retry, kIdTryAgain}, {QMessageBox::Ignore, kIdContinue}};
    default:
        // Any unknown button set shows a single OK.
        return {{QMessageBox::Ok, kIdOk}};
    }
}

QMessageBox::Icon iconOf(quint32 type)
{
    switch (type & kMbIconMask) {
    case 0:
        return QMessageBox::NoIcon;
    case kMbIconError:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconInformation:
        return QMessageBox::Information;
    default:
        // Any other nonzero icon value shows the warning icon.
        return QMessageBox::Warning;
    }
}

// Room beside the title for the window manager's icon and buttons.
constexpr int kTitleBarExtra = 150;

// A short message must not leave the title cut to "…": the box is at least as wide as its title.
void MakeRoomForTitle(QMessageBox& box, const QString& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // Example: a caption 250 px wide gives a spacer of 400 px.
    const int width = box.fontMetrics().horizontalAdvance(caption) + kTitleBarExtra;
    // A zero-height spacer in a new last row, spanning every column, keeps the box from growing
    // narrower than that width.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A text too long for the box's label scrolls in a view above the question, in a box within the screen.
void ShowLongText(QMessageBox& box, const QString& text)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !label)
        return;
    const MessageParts parts = SplitTrailingQuestion(text);
    const QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Uses the owner's screen, then the primary screen, then 1024x768 when there is no screen.
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    // The view gets two thirds of the width and half the height of the area: 1920x1040 gives
    // 1280x520.
    QPlainTextEdit* view = NewMessageView(parts.body, QSize(area.width() * 2 / 3, area.height() / 2), &box);
    label->setText(parts.question);
    label->setVisible(!parts.question.isEmpty());
    // The view takes row 0, column 1, and the label drops to row 1 of the same column.
    grid->removeWidget(label);
    grid->addWidget(view, 0, 1);
    grid->addWidget(label, 1, 1);
}

}  // namespace

quint32 ShowSystemMessageBox(QWidget* owner, const QString& text, const QString& caption, quint32 type)
{
    const QList<StandardButton> buttons = buttonsOf(type & kMbButtonSetMask);
    const bool longText = IsLongMessage(text);
    // A long text leaves the label empty here; ShowLongText supplies its contents.
    QMessageBox box(iconOf(type), caption, longText ? QString() : text, QMessageBox::NoButton, owner);
    // Plain text, so markup characters in the message show as written.
    box.setTextFormat(Qt::PlainText);
    if (longText)
        ShowLongText(box, text);
    QMessageBox::StandardButtons all;
    for (const StandardButton& button : buttons)
        all |= button.button;
    box.setStandardButtons(all);
    // Named by the answer they give, as the program's own boxes name theirs.
    for (const StandardButton& button : buttons)
        box.button(button.button)->setObjectName(QString::number(button.id));
    MakeRoomForTitle(box, caption);
    // Example: default bits of 0x200 give index 2. An index past the set's last button falls back
    // to the first button.
    const int defaultIndex = int((type & kMbDefaultButtonMask) >> 8);
    box.setDefaultButton(buttons.value(defaultIndex < buttons.size() ? defaultIndex : 0).button);
    // For standard buttons, exec returns the StandardButton value of the one pressed.
    const int pressed = box.exec();
    for (const StandardButton& button : buttons) {
        if (button.button == pressed)
            return quint32(button.id);
    }
    return kIdCancel;
}
