#include "app/core/progress_popup.h"

#include "app/core/desktop_services.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr qint64 kFirstShowMs = 2000;
constexpr qint64 kRefreshMs = 1000;

QWidget* createPlainPopup()
{
    auto* dialog = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setModal(false);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* status = new QLabel(dialog);
    status->setObjectName(QStringLiteral("1291"));
    status->setTextFormat(Qt::PlainText);
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);
    auto* progress = new QLabel(dialog);
    progress->setObjectName(QStringLiteral("1292"));
    progress->setTextFormat(Qt::PlainText);
    auto* texts = new QVBoxLayout;
    texts->addWidget(status);
    texts->addWidget(progress);
    auto* row = new QHBoxLayout(dialog);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    dialog->setMinimumWidth(480);
    return dialog;
}

QLabel* label(QWidget* popup, const char* name)
{
    return popup ? popup->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
}

void centreOn(QWidget* popup, QWidget* owner)
{
    popup->adjustSize();
    if (owner) {
        QRect frame = popup->frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        popup->move(frame.topLeft());
    }
}

}  // namespace

qint64 ProgressTimeNow()
{
    return QDeadlineTimer::current().deadline();
}

void ShowProgressWindow(QPointer<QWidget>& popup, QWidget* owner, const QString& text, qint64& timeMark,
                        ProgressPopupFactory factory)
{
    const qint64 now = ProgressTimeNow();
    if (now - timeMark <= (popup ? kRefreshMs : kFirstShowMs))
        return;
    timeMark = now;
    if (popup) {
        popup->showNormal();
        popup->update();
    } else {
        popup = factory ? factory(owner) : createPlainPopup();
        popup->setWindowTitle(QString());
        if (QLabel* status = label(popup, "1291")) {
            status->setText(text);
            status->repaint();
        }
        if (QLabel* progress = label(popup, "1292"))
            progress->setText(QStringLiteral("Processing ...."));
        // Owned, not parented: disabling the owner below must not grey the popup with it.
        if (popup->parentWidget())
            popup->setParent(nullptr, popup->windowFlags());
        if (owner) {
            popup->winId();
            popup->windowHandle()->setTransientParent(owner->window()->windowHandle());
            QObject::connect(owner, &QObject::destroyed, popup, &QObject::deleteLater);
        }
        centreOn(popup, owner);
        popup->show();
        popup->repaint();
        if (owner)
            owner->setEnabled(false);
    }
    PumpMessages(true);
}

void SetProgressText(QWidget* popup, const QString& text)
{
    // Painting at once would cost a round trip to the display every few files of a run.
    if (QLabel* progress = label(popup, "1292"))
        progress->setText(text);
}
