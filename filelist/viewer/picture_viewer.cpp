#include "picture_viewer.h"

#include "picture_file.h"
#include "platform/profile_store.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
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
    // One picture at a time: a request not yet started is replaced by the next one.
    m_decoder.setMaxThreadCount(1);
    setWindowTitle(QStringLiteral("查看器"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    resize(kDefaultSize);
}

CPictureViewer::~CPictureViewer()
{
    // A running read posts to this window: it ends first.
    m_decoder.clear();
    m_decoder.waitForDone();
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
    m_reading = false;
    const uint64_t request = ++m_request;
    if (!m_active)
        return;
    m_decoder.clear();
    // An empty path (a folder or several rows) reads nothing.
    if (path.isEmpty()) {
        TakePicture(request, QImage());
        return;
    }
    // Never decoded larger than the window can grow.
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize largest = shownOn ? shownOn->availableSize() : QSize();
    m_reading = true;
    m_decoder.start([this, request, path, largest] {
        CPictureFile picture;
        picture.Load(path, largest);
        QMetaObject::invokeMethod(
            this, [this, request, image = picture.Image()] { TakePicture(request, image); }, Qt::QueuedConnection);
    });
}

void CPictureViewer::TakePicture(uint64_t request, const QImage& image)
{
    if (request != m_request)
        return;
    m_reading = false;
    m_loaded = !image.isNull();
    m_image = image;
    m_frame->SetImage(m_loaded ? &m_image : nullptr);
    setWindowTitle(m_loaded ? m_currentPath : QStringLiteral("无图片!"));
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
