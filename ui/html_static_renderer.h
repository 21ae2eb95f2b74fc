#pragma once

#include "app/core/colours.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

// A link's clickable area in client coordinates, one per drawn line of the link.
struct HtmlHotLink {
    QRect rect;
    QString target;
};

// One piece of text as drawn: its text, cell and look.
struct HtmlDrawnText {
    QString text;
    QRect rect;
    QFont font;
    COLORREF colour = 0;
};

// What tells the two HTML text controls apart when they draw.
struct HtmlRenderOptions {
    bool noWrapTag = true;  // "<NOWRAP>" is a tag; otherwise it shows as text
    bool ruleLength = false;  // "<HR" takes LENGTH and its size lasts for one rule only
    bool innerMargin = true;  // the text keeps 4 pixels from every edge
    int leftMargin = 0;
    int rightMargin = 0;
    int lineSpacing = 0;
};

// Draws the small HTML subset of the static text controls: the tags, the entities, wrapping by
// words and the links' hot areas. One renderer draws one text once.
class HtmlStaticRenderer {
public:
    HtmlStaticRenderer(QPainter& painter, const QRect& client, const QFont& baseFont, COLORREF background,
                       COLORREF text, const HtmlRenderOptions& options);

    void Render(const QString& source);
    const QList<HtmlHotLink>& HotLinks() const { return m_links; }
    const QList<HtmlDrawnText>& DrawnTexts() const { return m_drawn; }

    // The text with each entity replaced by a two-character marker, as the drawing reads it.
    static QString MarkEntities(const QString& source);

private:
    struct FontDescription {
        QString face;
        int height = -12;  // negative: character height in pixels, the usual form
    };

    int consumeTag(const QString& source, int at);
    void applyFontAttributes(const QString& tag);
    void applyRuleAttributes(const QString& tag);
    void drawRunOf(const QString& run);
    int drawRun(const QString& run, int x);
    void drawRule();
    QFont runFont() const;

    QPainter& m_painter;
    QRect m_client;
    HtmlRenderOptions m_options;
    COLORREF m_background;
    COLORREF m_text;
    FontDescription m_base;
    FontDescription m_font;
    COLORREF m_currentText;
    COLORREF m_currentBackground;
    int m_bold = 0, m_italic = 0, m_underline = 0, m_strike = 0, m_sub = 0, m_sup = 0, m_noWrap = 0;
    bool m_inLink = false;
    QString m_target;
    int m_pendingRules = 0;
    int m_ruleSize = 2;
    int m_ruleLength = 0;
    bool m_sizeApplied = false;
    int m_lastDescent = 0;
    int m_lastLineHeight = 0;
    // Text area: left, right and the moving top and bottom.
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    int m_y = 0;
    int m_x = 0;
    QList<HtmlHotLink> m_links;
    QList<HtmlDrawnText> m_drawn;
};
