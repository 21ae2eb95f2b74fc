#include "ui/system_message_box.h"

#include "ui/extended_message_box.h"

#include <QMessageBox>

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
    const int defaultIndex = int((type & kMbDefaultButtonMask) >> 8);
    box.setDefaultButton(buttons.value(defaultIndex < buttons.size() ? defaultIndex : 0).button);
    const int pressed = box.exec();
    for (const StandardButton& button : buttons) {
        if (button.button == pressed)
            return quint32(button.id);
    }
    return kIdCancel;
}
