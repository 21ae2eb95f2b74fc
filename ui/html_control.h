#pragma once

#include "app/core/colours.h"
#include "ui/html/html_document.h"
#include "ui/html_app_command.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>

#include <functional>

class CHTMLWnd;
class QPainter;
class QWidget;

// The engine's host inside a viewer window: it owns the document, paints it through a back
// buffer, keeps the mouse selection and acts on links. Links open only when they are http,
// https or mailto (through the link opener) or "command://<name>" of the command table.
class CHTMLControl : public CHTMLProgress {
public:
    using LinkOpener = std::function<bool(const QString& target)>;

    CHTMLControl(CHTMLWnd& view, QWidget* owner);
    ~CHTMLControl() override;

    void SetHtml(const QString& text);
    // Lays the document out in the view's client area; the scroll ranges follow its extent.
    void Relayout();
    void SetPageColour(COLORREF colour);
    // A colour name or "#rrggbb"; an empty text changes nothing.
    void SetPageColourName(const QString& name);
    void SetAppCommands(const QList<HTMLAPPCOMMAND>& commands);
    void SetLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    HtmlDocument& Document() { return m_document; }
    QSize DocumentSize() const { return m_documentSize; }

    // Paints the clip rectangle (client coordinates) into the back buffer and the buffer onto
    // the view.
    void Paint(QPainter& painter, const QRect& clip);
    void OnMouseMove(const QPoint& point);
    void OnLButtonDown(const QPoint& point);
    void OnLButtonUp();
    void OnRButtonDown(const QPoint& point);
    bool CopySelection() const { return m_document.CopySelection(); }
    // The first command of that name (any case, quotes dropped) whose window still exists gets
    // its message.
    bool RunCommand(const QString& name);

    void OnLinkClick(const QString& target) override;
    void OnLinkHover(bool over, const QString& target) override;
    void OnTitle(const QString& title) override;
    void OnInvalidate(const QRect& documentRect) override;

private:
    QPoint ScrollPosition() const;
    // Scrolls so that a dragged point outside the client area comes back in; the anchor keeps
    // its place in the document.
    void FollowDrag(const QPoint& point);
    void SelectBetweenPoints();

    CHTMLWnd& m_view;
    QPointer<QWidget> m_owner;
    HtmlDocument m_document;
    QSize m_documentSize;
    QPixmap m_backBuffer;
    QPoint m_anchor;
    QPoint m_current;
    bool m_capturing = false;
    bool m_relayingOut = false;
    bool m_relayoutAgain = false;
    QString m_baseFace;
    int m_baseHeight = -13;
    QList<HTMLAPPCOMMAND> m_commands;
    LinkOpener m_openLink;
};
