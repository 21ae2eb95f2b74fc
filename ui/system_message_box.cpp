#include "ui/system_message_box.h"

#include "ui/extended_message_box.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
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
        return {
            {QMessageBox::Cancel, kIdCancel}, {QMessageBox::Retry, kIdTryAgain}, {QMessageBox::Ignore, kIdContinue}};
    default:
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
    const int width = box.fontMetrics().horizontalAdvance(caption) + kTitleBarExtra;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

quint32 ShowSystemMessageBox(QWidget* owner, const QString& text, const QString& caption, quint32 type)
{
    const QList<StandardButton> buttons = buttonsOf(type & kMbButtonSetMask);
    QMessageBox box(iconOf(type), caption, text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons all;
    for (const StandardButton& button : buttons)
        all |= button.button;
    box.setStandardButtons(all);
    // Named by the answer they give, as the program's own boxes name theirs.
    for (const StandardButton& button : buttons)
        box.button(button.button)->setObjectName(QString::number(button.id));
    MakeRoomForTitle(box, caption);
    const int defaultIndex = int((type & kMbDefaultButtonMask) >> 8);
    box.setDefaultButton(buttons.value(defaultIndex < buttons.size() ? defaultIndex : 0).button);
    const int pressed = box.exec();
    for (const StandardButton& button : buttons) {
        if (button.button == pressed)
            return quint32(button.id);
    }
    return kIdCancel;
}
