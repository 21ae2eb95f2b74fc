#pragma once

#include "ui/html/html_document.h"

#include <QStringView>

#include <initializer_list>

// Shared by the parts of the parser; nothing outside it includes this header.

inline constexpr qint32 kLinkColour = 0xFF0000;
inline constexpr int kTabStop = 5;
inline constexpr int kFormFontHeight = 15;
inline constexpr int kScrollBarWidth = 16;
inline const QString kFormFace = QStringLiteral("MS Sans serif");
inline const QString kFixedFace = QStringLiteral("Courier New");

struct HtmlTextState {
    QString face;
    int height = 0;
    qint32 colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool subscript = false;
    bool superscript = false;
    bool strike = false;
    bool centring = false;
    int link = -1;
    bool linkActive = false;
    bool lineHasContent = false;
};

// "right", "center" or "middle", "justify" as an alignment; anything else gives the fallback.
int HtmlAlignValue(const QString& value, int otherwise);
// The leading number of an attribute's value, bounded; the fallback when the attribute is empty.
int HtmlNumberAttribute(const HtmlStringTable& attributes, const char* name, int otherwise = 0);

// A font height held within what can be drawn, so that nested size tags cannot grow it without end.
int BoundedHtmlHeight(qint64 height);

// One level of the recursive parse: walks a prepared text and appends boxes to a list.
class HtmlParser {
public:
    HtmlParser(HtmlDocument& document, QStringView text, HtmlBoxList& list, const QString& face, int height,
               qint32 colour, const QString& basePath, int depth, int blockAlign, bool preformatted)
        : m_doc(document), m_text(text), m_list(list), m_face(face), m_height(BoundedHtmlHeight(height)),
          m_colour(colour), m_base(basePath), m_depth(depth), m_blockAlign(blockAlign), m_pre(preformatted)
    {
        m_state.face = face;
        m_state.height = m_height;
        m_state.colour = colour;
    }

    void Run();

private:
    int LineAlign() const { return m_state.centring ? kAlignCentre : m_blockAlign; }
    bool CanNest() const { return m_depth + 1 <= kHtmlMaxDepth; }

    HtmlBox* Append(std::unique_ptr<HtmlBox> box);

    HtmlBox* AddText(const QString& text);

    void AddBlank() { AddText(QStringLiteral(" ")); }

    HtmlBox* AddBreak(int align);
    HtmlBox* AddBreak() { return AddBreak(LineAlign()); }

    void EndLine();

    HtmlStringTable Attributes(qsizetype pos, qsizetype end) const;

    // Parses a piece of the text one level deeper into a list of boxes.
    void Nested(QStringView piece, HtmlBoxList& list, const QString& face, int height, qint32 colour, int align,
                bool preformatted)
    {
        m_doc.m_deepestLevel = qMax(m_doc.m_deepestLevel, m_depth + 1);
        HtmlParser(m_doc, piece, list, face, height, colour, m_base, m_depth + 1, align, preformatted).Run();
    }

    // The first of the tags at or after the position outside nested tables (and, with a
    // nesting pair, outside nested blocks of that pair); the text's size when none comes.
    qsizetype FindTag(qsizetype from, std::initializer_list<int> wanted, int open = -1, int close = -1) const;

    qsizetype SkipBlanks(qsizetype pos) const;

    qsizetype Token(qsizetype pos);

    qsizetype Tag(int tag, qsizetype pos);

    // A div or p with attributes; -1 when its alignment changes nothing and it is a plain tag.
    qsizetype AlignedBlock(int tag, qsizetype pos, qsizetype end);

    void Anchor(const HtmlStringTable& attributes);

    void Font(const HtmlStringTable& attributes);

    void Heading(int tag);

    void Rule();

    void Image(const HtmlStringTable& attributes);

    qsizetype Preformatted(qsizetype end);

    qsizetype Blockquote(qsizetype end);

    QString Bullet(int tag, int number) const;

    qsizetype List(int tag, qsizetype end);

    struct TableFacts {
        qint32 background = kNoBackground;
        qint32 borderColour = -1;
        int width = 0;
        int height = 0;
        int border = 0;
        int padding = 4;
        int spacing = 4;
        int backImage = -1;
        int floatSide = -1;
        int align = kAlignLeft;
    };

    qsizetype Table(qsizetype pos, qsizetype end);

    void TableRows(const TableFacts& table, qsizetype from, qsizetype close);

    void Cell(const TableFacts& table, bool header, const HtmlStringTable& attributes, QStringView content, int row,
              int& column, qint32 rowColour, int rowAlign);

    void Form(const HtmlStringTable& attributes);

    HtmlBox* FormBox(const QString& text, const QString& face, int height, qint32 frameColour, qint32 background);

    void Input(const HtmlStringTable& attributes);

    qsizetype Select(qsizetype pos, qsizetype end);

    qsizetype TextArea(qsizetype pos, qsizetype end);

    HtmlDocument& m_doc;
    QStringView m_text;
    HtmlBoxList& m_list;
    const QString m_face;
    const int m_height;
    const qint32 m_colour;
    const QString& m_base;
    const int m_depth;
    const int m_blockAlign;
    const bool m_pre;
    HtmlTextState m_state;
    int m_columnChars = 0;
};
