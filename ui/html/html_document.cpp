/*
 * Builds the document's box tree. Each factory method makes a box and bumps the box count.
 * SetContent resets the per-document state, then parses a new text into the top-level list. Counts
 * reports the totals, and the busy flag stays raised throughout SetContent's parse and progress
 * report.
 */
#include "ui/html/html_document.h"

#include "ui/html/html_text_measure.h"

HtmlDocumentCounts HtmlDocument::Counts() const
{
    return {m_boxCount, int(m_images.size()), m_links.Count(), m_deepestLevel};
}

// Linear search on both path and kind, so a page background and an inline image with the same path
// are separate entries.
int HtmlDocument::FindImage(const QString& path, bool background) const
{
    for (size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].background == background && m_images[i].path == path)
            return int(i);
    }
    return -1;
}

std::unique_ptr<HtmlBox> HtmlDocument::NewTextBox(const QString& text, const QString& face, int height, bool bold,
                                                  bool italic)
{
    auto box = std::make_unique<HtmlBox>();
    box->kind = kHtmlText;
    box->text = text;
    box->face = face;
    box->fontHeight = height;
    box->bold = bold;
    box->italic = italic;
    // Each text box is measured once, at creation, in its own face, height and weight.
    const QSize size = MeasureHtmlText(face, height, bold, italic, text);
    box->width = size.width();
    box->height = size.height();
    ++m_boxCount;
    return box;
}

std::unique_ptr<HtmlBox> HtmlDocument::NewImageBox(const QString& path, int width, int height)
{
    auto box = std::make_unique<HtmlBox>();
    box->kind = kHtmlImage;
    // -1 when the image list holds no inline image of that path.
    box->image = FindImage(path, false);
    // An image the list does not hold keeps its declared size.
    box->width = width;
    box->height = height;
    ++m_boxCount;
    return box;
}

std::unique_ptr<HtmlBox> HtmlDocument::NewBreakBox(int align)
{
    auto box = std::make_unique<HtmlBox>();
    box->kind = kHtmlBreak;
    box->align = align;
    ++m_boxCount;
    return box;
}

std::unique_ptr<HtmlBox> HtmlDocument::NewCellBox()
{
    auto box = std::make_unique<HtmlBox>();
    box->kind = kHtmlCell;
    ++m_boxCount;
    return box;
}

void HtmlDocument::SetContent(const QString& text, const QString& face, int height, qint32 colour,
                              const QString& basePath)
{
    // Everything from the previous document that is listed here is reset before parsing. That
    // includes the box counter the factory methods increment, so Counts reflects only this text.
    m_hoverLink = -1;
    m_pageImage = -1;
    m_busy = true;
    m_pageColour = 0xFFFFFF;
    m_boxCount = 0;
    m_deepestLevel = 0;
    m_listDepth = 0;
    m_currentForm = -1;
    m_links.Clear();
    m_boxes.clear();

    // The text is plain when the base path contains a dot and its last dot-separated part is "txt"
    // in any case, as in "notes.TXT". A bare "txt" is not plain, because section would return the
    // whole string, which has no dot.
    const bool plain =
        basePath.section(u'.', -1).compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0 && basePath.contains(u'.');
    const QString prepared = PrepareText(text, basePath, plain);
    // Plain text is parsed preformatted in Courier New; HTML uses the caller's face. Both start at
    // depth 0, aligned left.
    Parse(prepared, m_boxes, plain ? QStringLiteral("Courier New") : face, height, colour, basePath, 0, kAlignLeft,
          plain);
    // A single report after parsing, with the prepared text's length in both size arguments.
    if (m_progress)
        m_progress->OnProgress(0, int(prepared.size()), int(prepared.size()));
    m_busy = false;
}
