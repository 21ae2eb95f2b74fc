/*
 * Shows plain-text help in a small frameless popup. Show closes any popup still open and sizes a
 * new one to its wrapped text. It keeps the popup on the screen at the given point and records it
 * in a file-wide QPointer, which Current reads. ShowForFocus finds the text for the focused
 * control by its id. Any key press or mouse press closes the popup.
 */
#include "ui/help_text_popup.h"

#include "ui/colour_ref.h"
#include "ui/control_ids.h"

#include <QCursor>

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr COLORREF kBackground = 0xD0FFFF;
constexpr int kMargin = 6;
constexpr int kMaxTextWidth = 420;

// The QPointer becomes null on its own once the popup is deleted, so Current never returns a
// destroyed popup.
QPointer<CHelpTextPopup>& OpenPopup()
{
    static QPointer<CHelpTextPopup> popup;
    return popup;
}

}  // namespace

CHelpTextPopup::CHelpTextPopup(const QString& text, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_text(new QLabel(this))
{
    // With this attribute, close() deletes the popup, which in turn clears OpenPopup().
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(kBackground));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // Long text wraps at 420 pixels, so the popup grows taller instead of wider.
    m_text->setMaximumWidth(kMaxTextWidth);
    m_text->setText(text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_text);
}

CHelpTextPopup* CHelpTextPopup::Show(const QString& text, const QPoint& globalPos, QWidget* parent)
{
    if (CHelpTextPopup* open = Current())
        open->close();
    auto* popup = new CHelpTextPopup(text, parent);
    popup->adjustSize();
    QRect place(globalPos, popup->size());
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // The right and bottom edges are pulled inside the screen first. The top-left is then
        // pushed inside, so a popup larger than the screen keeps its top-left corner visible. For
        // example, with area right 1919, point x 1900 and width 200, the right edge becomes 1919
        // and the left 1720.
        place.moveRight(std::min(place.right(), area.right()));
        place.moveBottom(std::min(place.bottom(), area.bottom()));
        place.moveTopLeft(QPoint(std::max(place.left(), area.left()), std::max(place.top(), area.top())));
    }
    popup->move(place.topLeft());
    popup->show();
    OpenPopup() = popup;
    return popup;
}

CHelpTextPopup* CHelpTextPopup::ShowForFocus(QWidget* window, const std::function<QString(int)>& textOf)
{
    // The focused control is the nearest widget with an id: the path box, not the edit inside it.
    int id = -1;
    // The walk stops at the window itself or at the first widget whose ControlId is not -1.
    for (const QWidget* widget = window->focusWidget(); widget && widget != window && id == -1;
         widget = widget->parentWidget())
        id = ControlId(widget);
    const QString text = id == -1 ? QString() : textOf(id);
    // With no id or an empty text no popup opens and the result is null. Otherwise the popup
    // appears at the mouse cursor, not at the control.
    return text.isEmpty() ? nullptr : Show(text, QCursor::pos(), window);
}

CHelpTextPopup* CHelpTextPopup::Current()
{
    return OpenPopup().data();
}

QString CHelpTextPopup::Text() const
{
    return m_text->text();
}

void CHelpTextPopup::keyPressEvent(QKeyEvent* /*event*/)
{
    close();
}

void CHelpTextPopup::mousePressEvent(QMouseEvent* /*event*/)
{
    close();
}
