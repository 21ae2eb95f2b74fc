#include "dialog_zoom.h"

#include "app/core/desktop_services.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Set on a dialog once it has been fitted, so a dialog shown again keeps its font.
const char* const kFittedProperty = "qmkZoomFitted";
constexpr int kSmallestSize = 5;

int NeededHeight(QWidget* dialog)
{
    if (QLayout* layout = dialog->layout()) {
        layout->invalidate();
        layout->activate();
    }
    return std::max(dialog->minimumSizeHint().height(), dialog->minimumHeight());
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

void CCustomOccManager::PreCreateDialog(QWidget* dialog, const QRect& workArea)
{
    // A dialog of fixed size keeps it whatever its font.
    if (dialog->minimumSize() == dialog->maximumSize() || NeededHeight(dialog) <= workArea.height())
        return;
    for (int pass = 1; pass < kMaxPasses && m_zoom > kLowestZoom; ++pass) {
        --m_zoom;
        const QFont font = DialogFont();
        dialog->setFont(font);
        m_faceInUse = font.family();
        m_sizeInUse = font.pointSize();
        if (NeededHeight(dialog) <= workArea.height())
            break;
    }
    // Later dialogs start from the lowered zoom; this one is brought within the work area.
    QApplication::setFont(DialogFont());
    dialog->resize(dialog->width(), std::max(NeededHeight(dialog), std::min(dialog->height(), workArea.height())));
}

void CCustomOccManager::Install()
{
    if (m_installed)
        return;
    m_installed = true;
    qApp->installEventFilter(this);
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
    return QObject::eventFilter(watched, event);
}
