/*
 * Shows the extended message box. It picks an owner when none is given and passes system-modal
 * error boxes to the desktop's own box. Otherwise it builds the dialog template from a copy of the
 * parameters, with both second counts clamped, beeps unless that is turned off, runs the dialog
 * modally and deletes it.
 */
#include "ui/extended_message_box.h"

#include "ui/system_message_box.h"
#include "ui/xdialog_template.h"

#include <QApplication>
#include <QPointer>

namespace {

constexpr int kMaxSeconds = 1000;
constexpr int kClampedSeconds = 10;

int clampSeconds(int seconds)
{
    // Values of 1000 or more become 10; for example 1500 gives 10 and 999 stays 999. Zero and
    // negative values pass through unchanged.
    return seconds >= kMaxSeconds ? kClampedSeconds : seconds;
}

}  // namespace

quint32 ExtendedMessageBox(QWidget* owner, const QString& text, const QString& caption, quint32 type,
                           const MessageBoxParams* params)
{
    if (!owner) {
        owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
    }
    const QString title = caption.isEmpty() ? QStringLiteral("Error") : caption;
    if ((type & kMbSystemModal) && (type & kMbIconError))
        return ShowSystemMessageBox(owner, text, title, type);

    // The copy leaves the caller's parameters untouched, and a null pointer gives the defaults.
    MessageBoxParams used = params ? *params : MessageBoxParams();
    used.countdownSeconds = clampSeconds(used.countdownSeconds);
    used.disabledSeconds = clampSeconds(used.disabledSeconds);

    QPointer<CXDialogTemplate> box = new CXDialogTemplate(owner, text, title, type, used);
    if (!(type & kMbNoSound))
        QApplication::beep();
    const quint32 result = box->DoModal();
    // If the dialog was destroyed while it was modal, the QPointer reads null and this delete does
    // nothing.
    delete box;
    return result;
}
