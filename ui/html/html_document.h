#pragma once

#include "ui/html/html_box.h"
#include "ui/html/html_progress.h"
#include "ui/html/html_string_table.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include <vector>

// Nested blocks, cells, lists and tables deeper than this are read as plain text of the
// enclosing level, so hostile nesting can neither exhaust the stack nor multiply the work.
inline constexpr int kHtmlMaxDepth = 24;

struct HtmlDocumentCounts {
    int boxes = 0;
    int images = 0;
    int links = 0;
    int deepestLevel = 0;
};

// One viewer's document: the boxes made from an HTML text, its links and page colours.
class QPainter;

class HtmlDocument {
public:
    explicit HtmlDocument(CHTMLProgress* progress = nullptr) : m_progress(progress) { }

    void SetContent(const QString& text, const QString& face, int height, qint32 colour, const QString& basePath);
    void Parse(QStringView text, HtmlBoxList& list, const QString& face, int height, qint32 colour,
               const QString& basePath, int depth, int blockAlign, bool preformatted);

    const HtmlBoxList& Boxes() const { return m_boxes; }
    const HtmlStringRow& Links() const { return m_links; }
    const std::vector<HtmlImageEntry>& Images() const { return m_images; }
    HtmlDocumentCounts Counts() const;
    qint32 PageColour() const { return m_pageColour; }
    void SetPageColour(qint32 colour) { m_pageColour = colour; }
    int PageBackgroundImage() const { return m_pageImage; }
    bool IsBusy() const { return m_busy; }

    // Lays the boxes out in the client area; the extent of the document.
    QSize Layout(const QRect& client);

    // Paints the part of the page inside the clip rectangle (client coordinates) scrolled by
    // (scrollX, scrollY): page colour, then the boxes that meet the clip.
    void Paint(QPainter& painter, const QRect& clip, int scrollX, int scrollY) const;

    // The link under a point in document coordinates, reported to the host as a click or a
    // hover; -1 and nothing reported when there is none.
    int HitTestLink(int x, int y, bool click);
    int HoverLink() const { return m_hoverLink; }

    // Marks the text boxes and line breaks the rectangle (document coordinates) covers, and
    // unmarks every other one.
    void MarkSelection(const QRect& rect);
    QString CollectSelectedText() const;
    // Puts a non-empty selection on the clipboard; false when there was nothing to copy.
    bool CopySelection() const;

    // Index of an image of that path and kind; -1 when the list holds none.
    int FindImage(const QString& path, bool background) const;

    std::unique_ptr<HtmlBox> NewTextBox(const QString& text, const QString& face, int height, bool bold, bool italic);
    std::unique_ptr<HtmlBox> NewImageBox(const QString& path, int width, int height);
    std::unique_ptr<HtmlBox> NewBreakBox(int align);
    std::unique_ptr<HtmlBox> NewCellBox();

private:
    friend class HtmlParser;
    friend class HtmlBoxLayout;

    static void ClearMeasureCaches(HtmlBoxList& boxes);
    void PlaceChildControls(const HtmlBoxList& boxes);

    QString PrepareText(const QString& text, const QString& basePath, bool plain);

    CHTMLProgress* m_progress = nullptr;
    HtmlBoxList m_boxes;
    std::vector<HtmlImageEntry> m_images;
    HtmlStringRow m_links;
    qint32 m_pageColour = 0xFFFFFF;
    int m_pageImage = -1;
    int m_hoverLink = -1;
    int m_currentForm = -1;
    int m_listDepth = 0;
    bool m_busy = false;
    int m_boxCount = 0;
    int m_deepestLevel = 0;
};
