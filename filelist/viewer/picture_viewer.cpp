#include "picture_viewer.h"

#include "platform/profile_store.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString kPlacementSection = QStringLiteral("图片查看器");
// 112 x 82 dialog units of an 8-point dialog font.
constexpr QSize kDefaultSize(168, 133);

}  // namespace

PictureFrame::PictureFrame(QWidget* parent) : QWidget(parent)
{
}

void PictureFrame::SetImage(const QImage* image)
{
    m_image = image;
    m_scaled = QPixmap();
    update();
}

void PictureFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    if (m_image && !m_image->isNull() && !area.isEmpty()) {
        if (m_scaled.size() != area.size())
            m_scaled =
                QPixmap::fromImage(m_image->scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.drawPixmap(area.topLeft(), m_scaled);
    }
    // The etched frame of the drawing area.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

CPictureViewer::CPictureViewer(ProfileStore& profile)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowStaysOnTopHint),
      m_profile(profile), m_frame(new PictureFrame(this))
{
    setWindowTitle(QStringLiteral("查看器"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    resize(kDefaultSize);
}

CPictureViewer::~CPictureViewer()
{
    if (m_created)
        SavePlacement();
}

void CPictureViewer::CreateWindow()
{
    m_created = true;
    setWindowIcon(QApplication::windowIcon());
    if (const auto placement = m_profile.readBinary(kPlacementSection, kWindowPlacementValue))
        restoreGeometry(*placement);
    show();
}

void CPictureViewer::SavePlacement()
{
    m_profile.writeBinary(kPlacementSection, kWindowPlacementValue, saveGeometry());
}

void CPictureViewer::SetActive(bool on)
{
    m_active = on;
    if (!on)
        return;
    if (!m_created)
        CreateWindow();
    if (!m_loaded)
        ShowFile(m_currentPath);
}

void CPictureViewer::ShowFile(const QString& path)
{
    m_currentPath = path;
    m_loaded = false;
    if (!m_active)
        return;
    m_loaded = m_picture.Load(path);
    m_frame->SetImage(m_loaded ? &m_picture.Image() : nullptr);
    setWindowTitle(m_loaded ? path : QStringLiteral("无图片!"));
}

void CPictureViewer::closeEvent(QCloseEvent* event)
{
    m_active = false;
    SavePlacement();
    emit viewerClosed();
    // The dialog's own handling would call reject(), which closes again.
    QWidget::closeEvent(event);  // NOLINT(bugprone-parent-virtual-call)
}

void CPictureViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        emit helpRequested(QStringLiteral("::/PictureViewer.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPictureViewer::reject()
{
    // Escape hides the window like its close box, so it must switch the viewer off as well.
    close();
}
