/*
 * Draws a small HTML-like markup onto a painter in a single pass and records each drawn piece and
 * each link area. Render first turns entities into two-character markers, so an escaped
 * "&lt;B&gt;" can never be read as a tag. It then alternates between consumeTag, which changes the
 * style counters, font, colours or link state, and drawRunOf, which draws text with that state.
 * drawRun wraps by words between the left and right limits and moves m_y down line by line.
 * Drawing stops at m_bottom, while rules move the position and, in one mode, the bottom itself.
 */
#include "ui/html_static_renderer.h"

#include "app/core/dpi_scale.h"
#include "ui/colour_ref.h"
#include "ui/colour_text.h"
#include "ui/system_colours.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// An entity becomes this marker followed by one character whose code is kFirstEntityCode plus the
// entity's index in kEntities.
constexpr QChar kEntityMarker = QChar(0x0001);
constexpr int kFirstEntityCode = 2;
constexpr int kMaxFaceLength = 31;
// Keeps a run of "<BIG>" or SIZE values from asking for absurd fonts.
constexpr int kMaxFontHeight = 400;

struct Entity {
    const char16_t* name;
    char16_t character;
};

// "&amp;" goes first, so "&amp;lt;" shows as "&lt;".
constexpr std::array<Entity, 13> kEntities = {{
    {u"&amp;", u'&'},
    {u"&bull;", u'\u2022'},
    {u"&copy;", u'\u00A9'},
    {u"&euro;", u'\u20AC'},
    {u"&gt;", u'>'},
    {u"&iquest;", u'\u00BF'},
    {u"&lt;", u'<'},
    {u"&nbsp;", u' '},
    {u"&para;", u'\u00B6'},
    {u"&pound;", u'\u00A3'},
    {u"&quot;", u'"'},
    {u"&reg;", u'\u00AE'},
    {u"&trade;", u'\u2122'},
}};

QChar entityCharacter(QChar code)
{
    // A code outside the table, or a marker with nothing after it, shows as a plain space.
    const int index = code.unicode() - kFirstEntityCode;
    return index >= 0 && index < int(kEntities.size()) ? QChar(kEntities[index].character) : QChar(u' ');
}

bool startsWithAt(const QString& text, int at, QLatin1String prefix)
{
    return QStringView(text).mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

// The quoted value starting at "at" (which holds the opening quote); false without the closing one.
bool quotedValue(const QString& tag, int at, QString& value, int& end)
{
    // For `FACE="Arial" ...`, with "at" on the quote, value becomes "Arial" and end points just
    // past the closing quote.
    if (at >= tag.size() || tag.at(at) != u'"')
        return false;
    const int close = tag.indexOf(u'"', at + 1);
    if (close < 0)
        return false;
    value = tag.mid(at + 1, close - at - 1);
    end = close + 1;
    return true;
}

int clampHeight(int height)
{
    // Heights stay in -400..400 whatever their sign, so repeated size tags stop growing at that
    // bound.
    return std::clamp(height, -kMaxFontHeight, kMaxFontHeight);
}

}  // namespace

HtmlStaticRenderer::HtmlStaticRenderer(QPainter& painter, const QRect& client, const QFont& baseFont,
                                       COLORREF background, COLORREF text, const HtmlRenderOptions& options)
    : m_painter(painter), m_client(client), m_options(options), m_background(background), m_text(text),
      m_currentText(text), m_currentBackground(background)
{
    m_base.face = baseFont.family();
    // The base height is stored as a negative pixel height of at least 1, the form the size tags
    // change.
    m_base.height = -std::max(1, QFontInfo(baseFont).pixelSize());
    m_font = m_base;
    QRect area = client;
    // With innerMargin the text keeps 4 pixels from each edge, and the option margins are then
    // added inside that.
    if (options.innerMargin)
        area.adjust(4, 4, -4, -4);
    m_left = area.left() + options.leftMargin;
    // m_right is one past the last usable column, and drawRun measures line widths against it.
    m_right = area.left() + area.width() - options.rightMargin;
    m_top = area.top();
    m_bottom = area.top() + area.height();
    m_y = m_top;
}

QString HtmlStaticRenderer::MarkEntities(const QString& source)
{
    QString text = source;
    // Replacement is case-sensitive and follows the table order. "&amp;" runs first, so in
    // "&amp;lt;" only "&amp;" is replaced and "lt;" stays as text.
    for (int i = 0; i < int(kEntities.size()); ++i) {
        const QString marker = QString(kEntityMarker) + QChar(char16_t(kFirstEntityCode + i));
        text.replace(QString::fromUtf16(kEntities[i].name), marker, Qt::CaseSensitive);
    }
    return text;
}

void HtmlStaticRenderer::Render(const QString& source)
{
    const QString text = MarkEntities(source);
    int at = 0;
    while (at < text.size()) {
        // A '<' that starts no known tag, or has no '>' after it, is drawn as a literal character,
        // and scanning goes on after it.
        if (text.at(at) == u'<') {
            const int consumed = consumeTag(text, at);
            if (consumed > 0) {
                at += consumed;
                continue;
            }
            drawRunOf(QStringLiteral("<"));
            ++at;
            continue;
        }
        // All text up to the next '<' is drawn as one run in the current style.
        int next = text.indexOf(u'<', at);
        if (next < 0)
            next = text.size();
        drawRunOf(text.mid(at, next - at));
        at = next;
    }
}

// Applies the tag at "at" and returns its length, or 0 when no known tag starts there.
int HtmlStaticRenderer::consumeTag(const QString& source, int at)
{
    // A tag reaches the first '>' after it, and the whole tag must match, ignoring case. "<B >" is
    // not a tag and shows as text.
    const int close = source.indexOf(u'>', at);
    if (close < 0)
        return 0;
    const int length = close - at + 1;
    const QString tag = source.mid(at, length);
    auto is = [&tag](QLatin1String name) { return tag.compare(name, Qt::CaseInsensitive) == 0; };
    auto opens = [&](QLatin1String name) { return startsWithAt(source, at, name); };

    // Style tags nest by counting: each opening adds one, and closings never go below zero. A
    // stray closing tag therefore does nothing.
    if (is(QLatin1String("<B>")))
        ++m_bold;
    else if (is(QLatin1String("</B>")))
        m_bold = std::max(0, m_bold - 1);
    else if (is(QLatin1String("<I>")))
        ++m_italic;
    else if (is(QLatin1String("</I>")))
        m_italic = std::max(0, m_italic - 1);
    else if (is(QLatin1String("<U>")))
        ++m_underline;
    else if (is(QLatin1String("</U>")))
        m_underline = std::max(0, m_underline - 1);
    else if (is(QLatin1String("<STRIKE>")))
        ++m_strike;
    else if (is(QLatin1String("</STRIKE>")))
        m_strike = std::max(0, m_strike - 1);
    else if (is(QLatin1String("<BIG>")) || is(QLatin1String("</SMALL>")))
        m_font.height = clampHeight(m_font.height + (m_font.height > 0 ? 1 : -1));
    else if (is(QLatin1String("</BIG>")) || is(QLatin1String("<SMALL>")))
        m_font.height = clampHeight(m_font.height + (m_font.height < 1 ? 1 : -1));
    else if (is(QLatin1String("<SUB>")))
        ++m_sub;
    else if (is(QLatin1String("</SUB>")))
        m_sub = std::max(0, m_sub - 1);
    else if (is(QLatin1String("<SUP>")))
        ++m_sup;
    else if (is(QLatin1String("</SUP>")))
        m_sup = std::max(0, m_sup - 1);
    else if (opens(QLatin1String("<FONT")) && (tag.size() == 6 || tag.at(5) == u' '))
        applyFontAttributes(tag);
    else if (is(QLatin1String("</FONT>"))) {
        // "</FONT>" does not nest: it restores the base colours and font at once. After a SIZE it
        // also moves down by the last descent.
        m_currentText = m_text;
        m_currentBackground = m_background;
        m_font = m_base;
        if (m_sizeApplied)
            m_y += m_lastDescent;
        m_sizeApplied = false;
    } else if (is(QLatin1String("<CODE>")))
        m_font.face = QStringLiteral("Courier New");
    else if (is(QLatin1String("</CODE>")))
        m_font = m_base;
    else if (m_options.noWrapTag && is(QLatin1String("<NOWRAP>")))
        ++m_noWrap;
    else if (m_options.noWrapTag && is(QLatin1String("</NOWRAP>")))
        m_noWrap = std::max(0, m_noWrap - 1);
    else if (opens(QLatin1String("<A HREF="))) {
        // The target sits between the quotes of <A HREF="...">.
        m_target = tag.size() > 11 ? tag.mid(9, tag.size() - 11) : QString();
        m_inLink = true;
    } else if (is(QLatin1String("</A>")))
        m_inLink = false;
    else if (opens(QLatin1String("<HR")) && (tag.size() == 4 || tag.at(3) == u' ')) {
        applyRuleAttributes(tag);
        ++m_pendingRules;
        // Each rule is counted as pending and drawn straight away at the current position.
        drawRule();
    } else if (is(QLatin1String("<BR>")))
        drawRunOf(QStringLiteral("\r\n"));
    else
        return 0;
    return length;
}

void HtmlStaticRenderer::applyFontAttributes(const QString& tag)
{
    // Parsing starts after "<FONT" and stops before the closing '>'.
    int at = 5;
    const int end = tag.size() - 1;
    while (at < end) {
        if (tag.at(at) == u' ') {
            ++at;
            continue;
        }
        QString value;
        int valueEnd = at;
        auto attribute = [&](QLatin1String name) {
            return startsWithAt(tag, at, name) && quotedValue(tag, at + int(name.size()), value, valueEnd);
        };
        auto unterminated = [&](QLatin1String name) { return startsWithAt(tag, at, name); };
        // An attribute counts only with a quoted value; the quotes are required and are not part
        // of the value.
        if (attribute(QLatin1String("COLOR=")))
            m_currentText = ColourFromText(value);
        else if (attribute(QLatin1String("BGCOLOR=")))
            m_currentBackground = ColourFromText(value);
        else if (attribute(QLatin1String("FACE=")))
            m_font.face = value.left(kMaxFaceLength);
        else if (attribute(QLatin1String("SIZE="))) {
            // SIZE is subtracted from the negative height, so with -13, SIZE="2" gives -15, a
            // larger font, and SIZE="-2" gives -11. The result is clamped.
            m_font.height = clampHeight(m_font.height - value.trimmed().toInt());
            m_sizeApplied = true;
        } else if (unterminated(QLatin1String("COLOR=")) || unterminated(QLatin1String("BGCOLOR="))
                   || unterminated(QLatin1String("FACE=")) || unterminated(QLatin1String("SIZE=")))
            return;
        else {
            // An unknown word is skipped up to the next space. Without a space, parsing ends.
            valueEnd = tag.indexOf(u' ', at);
            if (valueEnd < 0)
                return;
        }
        at = valueEnd;
    }
}

void HtmlStaticRenderer::applyRuleAttributes(const QString& tag)
{
    auto number = [&tag](QLatin1String name, int& result) {
        // The name includes its leading space. One opening quote is skipped, then digits are read
        // up to the first other character, so `<HR SIZE="5">` gives 5.
        const int at = tag.indexOf(name, 0, Qt::CaseInsensitive);
        if (at < 0)
            return;
        QString digits;
        for (int i = at + int(name.size()); i < tag.size(); ++i) {
            const QChar c = tag.at(i);
            if (c == u'"' && digits.isEmpty())
                continue;
            if (!c.isDigit())
                break;
            digits += c;
        }
        bool ok = false;
        // Only the first six digits are read, so the value cannot overflow an int. Without any
        // digits the previous value stays.
        const int value = digits.left(6).toInt(&ok);
        if (ok)
            result = value;
    };
    number(QLatin1String(" SIZE="), m_ruleSize);
    if (m_options.ruleLength)
        number(QLatin1String(" LENGTH="), m_ruleLength);
}

QFont HtmlStaticRenderer::runFont() const
{
    QFont font(m_font.face);
    if (m_font.face.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        font.setStyleHint(QFont::TypeWriter);
    // The sign of the height is dropped, and the font is at least one pixel tall.
    font.setPixelSize(std::max(1, std::abs(m_font.height)));
    font.setWeight(m_bold ? QFont::Bold : QFont::Normal);
    font.setItalic(m_italic != 0);
    font.setUnderline(m_underline != 0);
    font.setStrikeOut(m_strike != 0);
    return font;
}

void HtmlStaticRenderer::drawRunOf(const QString& run)
{
    const QFont font = runFont();
    m_painter.setFont(font);
    const QFontMetrics metrics(font);
    // The descent and line height are kept for "</FONT>" and drawRule, which move down by them
    // later.
    m_lastDescent = metrics.descent();
    m_lastLineHeight = metrics.height();
    // The run continues from where the previous run ended, so style changes within a line stay on
    // that line.
    m_x = drawRun(run, m_x);
}

// Draws a run from x (0: the start of a line) and returns where it ended, 0 after a line break.
int HtmlStaticRenderer::drawRun(const QString& run, int x)
{
    // A text area at most one pixel tall draws nothing and keeps the position as it is.
    if (m_bottom - m_top <= 1)
        return x;
    const QFontMetrics metrics(m_painter.font());
    const int height = metrics.height();
    const int advance = std::max(1, height + m_options.lineSpacing);
    // SUB lowers the text and SUP raises it by half the ascent. When both are open, they cancel
    // each other.
    const int shift = (m_sub ? metrics.ascent() / 2 : 0) - (m_sup ? metrics.ascent() / 2 : 0);
    int at = 0;
    const int size = run.size();
    while (at < size && m_y < m_bottom) {
        const int startX = x == 0 ? m_left : x;
        if (x == 0) {
            // Spaces at the start of a line are dropped, so wrapped lines start flush left.
            while (at < size && run.at(at) == u' ')
                ++at;
        }
        QString line;
        bool endedByLineFeed = false;
        while (at < size) {
            QString word;
            bool lineFeed = false;
            int next = at;
            // A word ends after its space, which it keeps, or at a line feed, which becomes a
            // space and ends the line. Carriage returns are dropped, and a marker plus its code
            // becomes the entity's character.
            while (next < size) {
                const QChar c = run.at(next++);
                if (c == u'\r')
                    continue;
                if (c == u'\n') {
                    word += u' ';
                    lineFeed = true;
                    break;
                }
                if (c == kEntityMarker) {
                    word += next < size ? entityCharacter(run.at(next++)) : QChar(u' ');
                    continue;
                }
                word += c;
                if (c == u' ')
                    break;
            }
            // An empty word only comes from trailing carriage returns, which end the run.
            if (word.isEmpty()) {
                at = next;
                break;
            }
            // The 2-pixel slack keeps text off the right limit. NOWRAP turns off the test, and the
            // line is cut at the edge further down instead.
            const bool fits = m_noWrap != 0 || metrics.horizontalAdvance(line + word) < m_right - startX - 2;
            // A word that does not fit starts a new line, unless the line is empty at the left
            // margin. There a word wider than the area is drawn anyway, which keeps the loop
            // moving.
            if (!fits && (!line.isEmpty() || x != 0))
                break;
            line += word;
            at = next;
            if (lineFeed) {
                endedByLineFeed = true;
                break;
            }
        }
        const int width = metrics.horizontalAdvance(line);
        // A line is drawn only when it fits above the bottom whole. Lines below it are laid out
        // but not shown.
        if (!line.isEmpty() && m_y + height <= m_bottom) {
            QString shown = line;
            int shownWidth = width;
            if (m_noWrap) {
                // With NOWRAP the line is cut with an ellipsis at the client's right edge, not at
                // the margin.
                shown = metrics.elidedText(line, Qt::ElideRight, m_client.right() + 1 - startX);
                shownWidth = metrics.horizontalAdvance(shown);
            }
            const QRect cell(startX, m_y + shift, shownWidth, height);
            m_painter.fillRect(cell, ToQColor(m_currentBackground));
            // A colour the text chose for a light face (a navy link) stays readable on a dark palette's.
            const COLORREF textColour =
                UseSystemColors() ? ReadableOn(m_currentText, m_currentBackground) : m_currentText;
            m_painter.setPen(ToQColor(textColour));
            m_painter.drawText(startX, m_y + shift + metrics.ascent(), shown);
            m_drawn.append({shown, cell, m_painter.font(), textColour});
            if (m_inLink)
                m_links.append({QRect(startX, m_y, shownWidth, height), m_target});
        }
        // Text left over or a line feed moves to the next line. Otherwise the next run goes on
        // from the end of this line.
        if (at < size || endedByLineFeed) {
            m_y += advance;
            x = 0;
        } else {
            x = startX + width;
        }
    }
    // m_top follows the position, but never lies below the bottom.
    m_top = m_y + height <= m_bottom ? m_y : m_bottom;
    return x;
}

void HtmlStaticRenderer::drawRule()
{
    // A rule starts on a line of its own.
    if (m_x != 0) {
        m_y += std::max(1, m_lastLineHeight + m_options.lineSpacing);
        m_x = 0;
    }
    // When no text has been drawn yet, the height comes from the current font, so spacing after
    // the rule is never zero.
    if (m_lastLineHeight == 0)
        m_lastLineHeight = QFontMetrics(runFont()).height();
    for (; m_pendingRules > 0; --m_pendingRules) {
        // A negative size draws nothing but still moves the position down as zero.
        const int size = std::max(0, m_ruleSize);
        int x1 = m_left;
        int x2 = m_right;
        // With ruleLength, a positive LENGTH (scaled for the screen's DPI) shortens the rule from
        // the left limit. Without the option, the rule reaches into both margins.
        if (m_options.ruleLength) {
            if (m_ruleLength > 0)
                x2 = x1 + DpiScaleY(m_ruleLength);
        } else {
            x1 -= m_options.leftMargin;
            x2 += m_options.rightMargin;
        }
        if (size > 0)
            m_painter.fillRect(QRect(x1, m_y, x2 - x1, size), ToQColor(m_currentText));
        if (m_options.ruleLength) {
            // In ruleLength mode the size and length apply to this rule only and go back to 2 and
            // 0.
            m_y += size;
            m_ruleSize = 2;
            m_ruleLength = 0;
        } else {
            m_y += size + m_lastLineHeight / 2;
            // In the other mode the bottom moves down by the rule's thickness, so a rule does not
            // cost the text that much room.
            m_bottom += size;
        }
        m_top = m_y;
    }
}
