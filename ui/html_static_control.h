#pragma once

#include "app/core/colours.h"
#include "ui/background_snapshot.h"
#include "ui/html_app_command.h"
#include "ui/html_static_renderer.h"

#include <QList>
#include <QWidget>

// What the HTML text controls share: the window text drawn off-screen once per text or size
// change, links with the hand pointer, clicks that open a target or send an application command.
// The text is the program's own markup; outside text must be escaped first
// (QString::toHtmlEscaped), and then shows exactly as it is.
class HtmlStaticControl : public QWidget {
    Q_OBJECT

public:
    ~HtmlStaticControl() override;

    // Resets, sets the text and redraws at once.
    void SetHtmlText(const QString& text);
    QString HtmlText() const { return m_text; }

    // Keeps a copy of the table; an empty one leaves no commands.
    void SetAppCommands(const QList<HTMLAPPCOMMAND>& commands);

    // Colours take effect at the next rendering; each returns the previous colour.
    virtual COLORREF SetBkColor(const QString& colourText);
    virtual COLORREF SetBkColor(COLORREF colour);
    virtual COLORREF SetTextColor(const QString& colourText);
    virtual COLORREF SetTextColor(COLORREF colour);

    // Forgets the last rendering and its links; the next paint renders again.
    void Reset();

    // "app:<name>" (also in double quotes) sends that command; an http, https or mailto link
    // opens with the desktop's default application; anything else is ignored. True on success.
    bool GotoURL(const QString& target);
    // One pair of surrounding double quotes is removed; the first entry of that name (any case)
    // whose window still exists gets its message. True when one did.
    bool DispatchAppCommand(const QString& command);

    // Links of the last rendering, in text order.
    const QList<HtmlHotLink>& HotLinks() const { return m_links; }
    bool IsOverLink() const { return m_overLink; }

protected:
    explicit HtmlStaticControl(QWidget* parent);

    virtual HtmlRenderOptions RenderOptions() const = 0;
    // Drawn over the background before the text.
    virtual void PaintFrame(QPainter&) { }
    // The link under a click; its GotoURL result, false without one.
    bool ClickAt(const QPoint& position);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    COLORREF m_background = 0xFFFFFF;
    COLORREF m_textColour = 0;

private:
    void render();
    void trackLinkCursor(const QPoint& position);

    QString m_text;
    bool m_needsRendering = true;
    BackgroundSnapshot m_renderCopy;
    QList<HtmlHotLink> m_links;
    QList<HTMLAPPCOMMAND> m_commands;
    bool m_overLink = false;
};
