/*
 * Builds the fixed-size progress popup: the program icon, centred vertically on the left, and two
 * separator labels stacked to its right. All sizes come from dialog units converted to pixels at
 * the screen's scale. Static controls are painted on white with no brush. reject does nothing, so
 * only the owner can close the popup.
 */
#include "ui/dialog_status.h"

#include "app/core/dpi_scale.h"
#include "ui/separator.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QStyle>

namespace {

constexpr QColor kStaticBackground = QColor(0xFF, 0xFF, 0xFF);

// The dialog's layout in dialog units of an 8-point dialog font (4 units across an average
// character of 6 pixels, 8 units down a line of 13 pixels at 96 dots per inch).
int unitsX(int units)
{
    // For example, 393 units across give 393 * 6 / 4 = 589 pixels before DPI scaling, since
    // integer division drops the half.
    return DpiScaleX(units * 6 / 4);
}
int unitsY(int units)
{
    return DpiScaleY(units * 13 / 8);
}

QIcon programIcon(const QWidget* dialog)
{
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon, the style's information icon stands in.
    return icon.isNull() ? dialog->style()->standardIcon(QStyle::SP_MessageBoxInformation) : icon;
}

}  // namespace

CDialogStatus::CDialogStatus(QWidget* parent)
    : CBitmapDialog(parent), m_status(new CSeparator(this, CSeparator::kNoPrefix)),
      m_progress(new CSeparator(this, CSeparator::kNoPrefix)), m_icon(new QLabel(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(unitsX(393), unitsY(38));
    SetSkinSection(QStringLiteral("aboutdlg"), QString());

    m_status->setObjectName(QStringLiteral("1291"));
    m_status->setText(QStringLiteral("Static"));
    m_status->SetBold(true);
    m_progress->setObjectName(QStringLiteral("1292"));

    const int iconSize = DpiScaleX(32);
    m_icon->setObjectName(QStringLiteral("1331"));
    m_icon->setPixmap(programIcon(this).pixmap(iconSize, iconSize));
    // The text starts 7 units to the right of the icon, and its width leaves a 7-unit right
    // margin.
    m_icon->setGeometry(unitsX(7), (height() - iconSize) / 2, iconSize, iconSize);
    const int textLeft = unitsX(7) + iconSize + unitsX(7);
    const int textWidth = width() - textLeft - unitsX(7);
    m_status->setGeometry(textLeft, unitsY(7), textWidth, unitsY(11));
    m_progress->setGeometry(textLeft, unitsY(20), textWidth, unitsY(11));
}

CDialogStatus::~CDialogStatus() = default;

QWidget* CDialogStatus::CreateProgressPopup(QWidget* owner)
{
    auto* popup = new CDialogStatus(owner);
    popup->setModal(false);
    return popup;
}

void CDialogStatus::OnCtlColor(QWidget* control, CtlColorKind kind, CtlColor& colours)
{
    // Base colours are applied first; then static controls get a white background and no brush
    // from the dialog.
    CBitmapDialog::OnCtlColor(control, kind, colours);
    if (kind == CtlColorKind::Static) {
        colours.textBackground = kStaticBackground;
        colours.brush = Qt::NoBrush;
    }
}

void CDialogStatus::reject()
{
    // The run closes the popup, never the user.
}
