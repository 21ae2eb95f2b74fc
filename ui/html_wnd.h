#pragma once

#include "app/core/colours.h"
#include "ui/html_app_command.h"
#include "ui/html_control.h"

#include <QAbstractScrollArea>

#include <memory>

// A child window that shows an HTML text with scroll bars, mouse selection ("Copy Selection"
// on the right button, Ctrl+C) and links. The text is the caller's markup; outside text must be
// escaped first (QString::toHtmlEscaped). Of a text beyond 262,144 characters only the
// beginning is shown.
class CHTMLWnd : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kLineStep = 10;
    // A wheel notch scrolls this many line steps.
    static constexpr int kWheelLines = 3;

    explicit CHTMLWnd(QWidget* parent = nullptr);
    ~CHTMLWnd() override;

    void SetHtml(const QString& text);
    void SetPageColour(COLORREF colour);
    void SetPageColourName(const QString& name);
    void SetAppCommands(const QList<HTMLAPPCOMMAND>& commands);

    // The control, made on first use.
    CHTMLControl& Control();
    QPoint ScrollPosition() const;
    // Sets the scroll ranges and pages from the document's size and the client size.
    void UpdateScrollRanges(const QSize& documentSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::unique_ptr<CHTMLControl> m_control;
};
