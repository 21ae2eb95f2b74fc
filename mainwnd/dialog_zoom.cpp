#include "dialog_zoom.h"

#include "app/core/desktop_services.h"
#include "ui/window_room.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Set on a dialog once it has been fitted, so a dialog shown again keeps its font.
const char* const kFittedProperty = "qmkZoomFitted";
// Set once the dialog has been fitted again in the frame the window manager gave it.
const char* const kFramedProperty = "qmkZoomFramed";
constexpr int kSmallestSize = 5;

QSize NeededSize(QWidget* dialog)
{
    // Every layout of the dialog measures its controls again: those inside group boxes keep what they
    // measured in the old font until their own layouts are redone.
    for (QLayout* layout : dialog->findChildren<QLayout*>())
        layout->invalidate();
    if (QLayout* layout = dialog->layout())
        layout->activate();
    return dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
}

// Qt hands a new font down to children, except to those under a style sheet: these keep the font
// they were polished with. Each of them is given the dialog's font with its own weight (bold titles
// stay bold).
void SetDialogFont(QWidget* dialog, const QFont& font)
{
    dialog->setFont(font);
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        // A combo box measures its least size once and keeps it through a change of font, not of style.
        if (qobject_cast<QComboBox*>(child)) {
            QEvent restyled(QEvent::StyleChange);
            QApplication::sendEvent(child, &restyled);
        }
        if (child->isWindow() || !child->testAttribute(Qt::WA_StyleSheet))
            continue;
        QFont own = font;
        own.setWeight(child->font().weight());
        child->setFont(own);
    }
}

}  // namespace

CCustomOccManager& CCustomOccManager::Instance()
{
    static CCustomOccManager* manager = new CCustomOccManager;
    return *manager;
}

void CCustomOccManager::Configure(const DialogFontSettings& settings, const QFont& desktopFont)
{
    m_baseFont = desktopFont;
    m_configuredFace = settings.face;
    m_configuredSize = settings.pointSize;
    m_zoom = std::clamp(settings.zoom, kLowestZoom, 5);
    m_configuredZoom = m_zoom;
    const QFont font = DialogFont();
    m_faceInUse = font.family();
    m_sizeInUse = font.pointSize();
    QApplication::setFont(font);
}

QFont CCustomOccManager::DialogFont() const
{
    QFont font = m_baseFont;
    if (!m_configuredFace.isEmpty())
        font.setFamily(m_configuredFace);
    const int base = m_configuredSize > 0 ? m_configuredSize : std::max(m_baseFont.pointSize(), 0);
    if (base + m_zoom >= kSmallestSize)
        font.setPointSize(base + m_zoom);
    return font;
}

bool CCustomOccManager::CanLower() const
{
    if (m_zoom > kLowestZoom)
        return true;
    // A size chosen by hand larger than the desktop's goes on down to the smallest step of the desktop's.
    return DialogFont().pointSize() > std::max(m_baseFont.pointSize() + kLowestZoom, kSmallestSize);
}

void CCustomOccManager::PreCreateDialog(QWidget* dialog, const QRect& workArea)
{
    const QSize room = RoomForWindow(dialog, workArea);
    // A dialog of fixed size keeps it whatever its font.
    if (dialog->minimumSize() == dialog->maximumSize())
        return;
    const auto tooBig = [&room](const QSize& size) {
        return size.height() > room.height() || size.width() > room.width();
    };
    QSize needed = NeededSize(dialog);
    if (tooBig(needed)) {
        while (CanLower()) {
            --m_zoom;
            const QFont font = DialogFont();
            SetDialogFont(dialog, font);
            m_faceInUse = font.family();
            m_sizeInUse = font.pointSize();
            if (!tooBig(NeededSize(dialog)))
                break;
        }
        // Later dialogs start from the lowered zoom.
        QApplication::setFont(DialogFont());
        needed = NeededSize(dialog);
    }
    PlaceInWorkArea(dialog, needed, workArea);
}

void PlaceInWorkArea(QWidget* window, const QSize& needed, const QRect& workArea)
{
    const QSize room = RoomForWindow(window, workArea);
    const QSize fitted(std::max(needed.width(), std::min(window->width(), room.width())),
                       std::max(needed.height(), std::min(window->height(), room.height())));
    const QMargins frame = FrameOfWindow(window);
    const QPoint inner(frame.left(), frame.top());
    QRect outer(window->geometry().topLeft() - inner, fitted.grownBy(frame));
    if (fitted == window->size() && workArea.contains(outer))
        return;
    // A window of a new size is centred; one that only lay partly off the work area is moved into it. Its
    // title bar stays on the screen even when the window cannot fit.
    if (fitted != window->size())
        outer.moveCenter(workArea.center());
    outer.moveLeft(std::max(workArea.left(), std::min(outer.left(), workArea.right() + 1 - outer.width())));
    outer.moveTop(std::max(workArea.top(), std::min(outer.top(), workArea.bottom() + 1 - outer.height())));
    window->setGeometry(QRect(outer.topLeft() + inner, fitted));
}

void CCustomOccManager::Install()
{
    if (m_installed)
        return;
    m_installed = true;
    qApp->installEventFilter(this);
}

void CCustomOccManager::Uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    qApp->removeEventFilter(this);
}

bool CCustomOccManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && !dialog->property(kFittedProperty).toBool()) {
            dialog->setProperty(kFittedProperty, true);
            QRect area;
            if (GetWorkAreaOfWindow(dialog->windowHandle(), area))
                PreCreateDialog(dialog, area);
        }
    }
    // Fitted before the window manager framed it, with a guess of the frame: once the dialog is active the
    // frame is known, and the whole framed window is brought within the work area.
    if (event->type() == QEvent::WindowActivate) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        const QWindow* handle = dialog ? dialog->windowHandle() : nullptr;
        if (handle && dialog->property(kFittedProperty).toBool() && !dialog->property(kFramedProperty).toBool()
            && !handle->frameMargins().isNull() && dialog->windowState() == Qt::WindowNoState) {
            dialog->setProperty(kFramedProperty, true);
            QRect area;
            if (GetWorkAreaOfWindow(handle, area))
                PlaceInWorkArea(dialog, NeededSize(dialog), area);
        }
    }
    return QObject::eventFilter(watched, event);
}
