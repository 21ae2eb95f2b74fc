#pragma once

#include "app/core/colours.h"

#include <QLabel>

// A label or heading line: text in a normal or bold font, optionally followed by an etched line,
// or a vertical etched line in a narrow control. The static style bits the control was created
// with steer the text; with kNoPrefix it is a plain label that never draws a line.
class CSeparator : public QLabel {
    Q_OBJECT

public:
    enum StaticStyle : quint32 {
        kCentre = 0x0001,
        kRight = 0x0002,
        kNoPrefix = 0x0080,
        kCentreImage = 0x0200,
        kEndEllipsis = 0x4000,
    };
    enum Decoration : int { kEtchedLine = 0x1, kBoxed = 0x4 };
    // A window text of exactly this draws the line without any text.
    static constexpr char16_t kLineOnly[] = u"**Sep**";

    explicit CSeparator(QWidget* parent = nullptr, quint32 staticStyle = 0);
    ~CSeparator() override;

    void SetBold(bool bold);
    void SetVertical(bool vertical);
    void SetHorizontalOnly(bool horizontalOnly);
    void SetNoInset(bool noInset);
    void SetPathEllipsis(bool pathEllipsis);
    void SetBoxed(bool boxed);
    int GetDecoration() const { return m_decoration; }
    void SetDecoration(int flags);
    // Sets the text and repaints at once, for texts that change during a long loop.
    void SetTextAndRedraw(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawEtchedLine(QPainter& painter, int x1, int x2, int y) const;
    void drawVerticalLine(QPainter& painter) const;

    bool m_bold = false;
    int m_decoration = 3;
    bool m_vertical = false;
    bool m_horizontalOnly = false;
    bool m_pathEllipsis = false;
    quint32 m_staticStyle;
    bool m_noInset = false;
    COLORREF m_shadowColour = 0x999999;
    COLORREF m_highlightColour = 0xFFFFFF;
    COLORREF m_boxedTextColour = 0xFFFFFF;
    COLORREF m_boxedFrameColour = 0x414141;
};
