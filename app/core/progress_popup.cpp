#include "app/core/progress_popup.h"

#include "app/core/desktop_services.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr qint64 kFirstShowMs = 2000;
constexpr qint64 kRefreshMs = 1000;

// Drops the input the window system sends to the owner's window while the popup lives, as a disabled
// owner would ignore it, without disabling it: that repaints every control greyed at the popup's show
// and again at its close, a stall of tens of milliseconds over a long list. The application's event
// filters run before a window's, so the key state that a run polls for Escape still sees every key.
// Text an input method commits goes straight to the focused control, past its window. Filters the whole
// application, after the filters that watch the keys; only such text for the owner's controls is dropped.
class CommittedTextBlock : public QObject {
public:
    CommittedTextBlock(QWindow* owner, QObject* parent) : QObject(parent), m_owner(owner)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CommittedTextBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    CommittedTextBlock(const CommittedTextBlock&) = delete;
    CommittedTextBlock& operator=(const CommittedTextBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::InputMethod)
            return false;
        const auto* control = qobject_cast<QWidget*>(watched);
        return control && m_owner && control->window()->windowHandle() == m_owner;
    }

private:
    QPointer<QWindow> m_owner;
};

class OwnerInputBlock : public QObject {
public:
    OwnerInputBlock(QWindow* owner, QObject* popup) : QObject(popup), m_owner(owner)
    {
        // A press that the popup interrupts is called off, as on a window disabled under it: its release
        // comes outside every control, so that nothing is clicked and nothing stays pressed.
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        Qt::MouseButtons left = held;
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (!(held & button))
                continue;
            left &= ~button;
            const QPointF outside(-1, -1);
            QMouseEvent release(QEvent::MouseButtonRelease, outside, owner->mapToGlobal(outside), button, left,
                                QGuiApplication::keyboardModifiers());
            QCoreApplication::sendEvent(owner, &release);
        }
        owner->installEventFilter(this);
        new CommittedTextBlock(owner, this);
    }
    ~OwnerInputBlock() override
    {
        if (m_owner)
            m_owner->removeEventFilter(this);
    }
    OwnerInputBlock(const OwnerInputBlock&) = delete;
    OwnerInputBlock& operator=(const OwnerInputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken by the window, so no menu key or accelerator of it fires; the key itself is dropped.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QPointer<QWindow> m_owner;
};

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
        // Owned, not parented: a window of its own, which takes the input its owner does not.
        if (popup->parentWidget())
            popup->setParent(nullptr, popup->windowFlags());
        if (owner) {
            popup->winId();
            QWindow* ownerWindow = owner->window()->windowHandle();
            popup->windowHandle()->setTransientParent(ownerWindow);
            QObject::connect(owner, &QObject::destroyed, popup, &QObject::deleteLater);
            if (ownerWindow)
                new OwnerInputBlock(ownerWindow, popup);
        }
        centreOn(popup, owner);
        popup->show();
        popup->repaint();
    }
    PumpMessages(true);
}

void SetProgressText(QWidget* popup, const QString& text)
{
    // Painting at once would cost a round trip to the display every few files of a run.
    if (QLabel* progress = label(popup, "1292"))
        progress->setText(text);
}
