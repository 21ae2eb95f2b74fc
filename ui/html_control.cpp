/*
 * Connects an HTML document to the scrolling view that shows it. SetHtml loads a capped text, and
 * Relayout lays it out at the viewport's size and passes the resulting size to the view's scroll
 * ranges. Paint draws the document into a back buffer at the current scroll position and copies
 * the exposed part to the screen. Mouse handlers turn viewport points into document points by
 * adding the scroll position. A left press on no link starts a drag selection between m_anchor and
 * m_current, which stay in viewport coordinates and are corrected as FollowDrag scrolls.
 */
#include "ui/html_control.h"

#include "app/core/desktop_services.h"
#include "ui/html/html_colour.h"
#include "ui/html_wnd.h"

#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {

const QLatin1String kCommandScheme("command://");
// Every word becomes a box measured in its font; beyond this length a text would cost seconds
// and a great deal of memory at every layout, so only its beginning is shown.
constexpr qsizetype kMaxDocumentLength = 256 * 1024;
// Tag stored on the context menu's action so the choice is recognised after exec returns.
constexpr int kCopySelectionCommand = 1;
// A layout that changes the scroll bars changes the client size and is laid out again; two
// more passes settle every document, and the bound keeps a pathological one from cycling.
constexpr int kLayoutPasses = 3;

}  // namespace

CHTMLControl::CHTMLControl(CHTMLWnd& view, QWidget* owner)
    : m_view(view), m_owner(owner), m_document(this), m_openLink(OpenWebLink)
{
    // The base font comes from the owner, else from the view; its height is stored negative, the
    // character-height form the text measuring takes.
    const QFont font = owner ? owner->font() : view.font();
    m_baseFace = font.family();
    m_baseHeight = -QFontInfo(font).pixelSize();
}

CHTMLControl::~CHTMLControl() = default;

void CHTMLControl::SetHtml(const QString& text)
{
    // A new text ends any drag in progress.
    m_capturing = false;
    m_document.SetContent(text.left(kMaxDocumentLength), m_baseFace, m_baseHeight, 0, QString());
    Relayout();
}

void CHTMLControl::Relayout()
{
    // A call made during a pass, for example when updating the scroll ranges changes the viewport,
    // only asks for one more pass.
    if (m_relayingOut) {
        m_relayoutAgain = true;
        return;
    }
    m_relayingOut = true;
    for (int pass = 0; pass < kLayoutPasses; ++pass) {
        m_relayoutAgain = false;
        // Each pass uses the viewport's current size, which the previous pass's scroll bars may
        // have changed.
        m_documentSize = m_document.Layout(QRect(QPoint(0, 0), m_view.viewport()->size()));
        m_view.UpdateScrollRanges(m_documentSize);
        if (!m_relayoutAgain)
            break;
    }
    m_relayingOut = false;
    m_view.viewport()->update();
}

void CHTMLControl::SetPageColour(COLORREF colour)
{
    m_document.SetPageColour(qint32(colour));
    m_view.viewport()->update();
}

void CHTMLControl::SetPageColourName(const QString& name)
{
    if (!name.isEmpty())
        SetPageColour(ParseHtmlColour(name));
}

void CHTMLControl::SetAppCommands(const QList<HTMLAPPCOMMAND>& commands)
{
    m_commands = commands;
}

QPoint CHTMLControl::ScrollPosition() const
{
    return m_view.ScrollPosition();
}

void CHTMLControl::Paint(QPainter& painter, const QRect& clip)
{
    const QSize client = m_view.viewport()->size();
    const qreal ratio = m_view.devicePixelRatioF();
    // The buffer is rebuilt only when the client size changes, and it is filled with the base
    // colour only when it is created.
    if (m_backBuffer.isNull() || m_backBuffer.deviceIndependentSize().toSize() != client) {
        m_backBuffer = QPixmap(client * ratio);
        m_backBuffer.setDevicePixelRatio(ratio);
        m_backBuffer.fill(m_view.palette().color(QPalette::Base));
    }
    {
        QPainter buffer(&m_backBuffer);
        const QPoint scroll = ScrollPosition();
        m_document.Paint(buffer, clip, scroll.x(), scroll.y());
    }
    // The source rectangle is in device pixels: a clip at (10, 20) sized 100x50 with a ratio of 2
    // reads (20, 40) sized 200x100 from the buffer.
    painter.drawPixmap(clip, m_backBuffer, QRectF(QPointF(clip.topLeft()) * ratio, QSizeF(clip.size()) * ratio));
}

void CHTMLControl::OnMouseMove(const QPoint& point)
{
    const QPoint scroll = ScrollPosition();
    // A point over no link turns the hover cursor back to the arrow.
    if (m_document.HitTestLink(point.x() + scroll.x(), point.y() + scroll.y(), false) < 0)
        OnLinkHover(false, QString());
    if (!m_capturing)
        return;
    m_current = point;
    FollowDrag(point);
    SelectBetweenPoints();
}

void CHTMLControl::FollowDrag(const QPoint& point)
{
    const QSize client = m_view.viewport()->size();
    // Scrolls by the pointer's distance past the edge, then moves the anchor back by the amount
    // the bar really moved, which its range can clamp, so the anchor stays on the same document
    // point. Example: bar at 100 with minimum 90 and pointer y at -15: the bar moves 10 and the
    // anchor's y grows by 10.
    auto follow = [](QScrollBar* bar, int distance, int& anchor) {
        const int before = bar->value();
        bar->setValue(before + distance);
        anchor -= bar->value() - before;
    };
    if (point.x() < 0)
        follow(m_view.horizontalScrollBar(), point.x(), m_anchor.rx());
    else if (point.x() > client.width())
        follow(m_view.horizontalScrollBar(), point.x() - client.width(), m_anchor.rx());
    if (point.y() < 0)
        follow(m_view.verticalScrollBar(), point.y(), m_anchor.ry());
    else if (point.y() > client.height())
        follow(m_view.verticalScrollBar(), point.y() - client.height(), m_anchor.ry());
}

void CHTMLControl::SelectBetweenPoints()
{
    // The selection is the rectangle between the two viewport points, moved into document
    // coordinates before it is marked.
    const QRect span = QRect(m_anchor, m_current).normalized();
    m_document.MarkSelection(span.translated(ScrollPosition()));
    m_view.viewport()->update();
}

void CHTMLControl::OnLButtonDown(const QPoint& point)
{
    const QPoint scroll = ScrollPosition();
    // A press on a link is left to the document and starts no selection; otherwise an empty
    // selection at the point replaces the old one and the drag begins.
    if (m_document.HitTestLink(point.x() + scroll.x(), point.y() + scroll.y(), true) >= 0)
        return;
    m_anchor = m_current = point;
    SelectBetweenPoints();
    m_capturing = true;
}

void CHTMLControl::OnLButtonUp()
{
    m_capturing = false;
}

void CHTMLControl::OnRButtonDown(const QPoint& point)
{
    QMenu menu(&m_view);
    QAction* copy = menu.addAction(QStringLiteral("Copy Selection"));
    copy->setData(kCopySelectionCommand);
    const QAction* chosen = menu.exec(m_view.viewport()->mapToGlobal(point));
    if (chosen && chosen->data().toInt() == kCopySelectionCommand)
        CopySelection();
}

bool CHTMLControl::RunCommand(const QString& name)
{
    return RunHtmlAppCommand(m_commands, name);
}

void CHTMLControl::OnLinkClick(const QString& target)
{
    if (target.startsWith(kCommandScheme, Qt::CaseInsensitive)) {
        RunCommand(target.mid(kCommandScheme.size()));
        return;
    }
    // Local files, scripts and unknown schemes are never opened from a page.
    if (IsWebLink(target) && m_openLink)
        m_openLink(target);
}

void CHTMLControl::OnLinkHover(bool over, const QString&)
{
    if (over)
        m_view.viewport()->setCursor(Qt::PointingHandCursor);
    else
        m_view.viewport()->setCursor(Qt::ArrowCursor);
}

void CHTMLControl::OnTitle(const QString& title)
{
    if (m_owner)
        m_owner->setWindowTitle(title);
}

void CHTMLControl::OnInvalidate(const QRect& documentRect)
{
    // Document rectangles are moved into viewport coordinates by subtracting the scroll position.
    m_view.viewport()->update(documentRect.translated(-ScrollPosition()));
}
