/*
 * A label that lays out its plain text in a QTextDocument both to measure and to paint it, so
 * Measure predicts the size that painting will use. Lines wrap at word boundaries, or anywhere
 * when one word alone is too wide.
 */
#include "ui/wrapped_text_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<QTextDocument> LaidOut(const QString& text, const QFont& font, int width)
{
    auto document = std::make_unique<QTextDocument>();
    // No margin, so the measured size is the text alone.
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setPlainText(text);
    document->setTextWidth(width);
    return document;
}

}  // namespace

CWrappedTextLabel::CWrappedTextLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
}

QSize CWrappedTextLabel::Measure(const QString& text, const QFont& font, int widthLimit)
{
    // The limit is raised to at least 1, so a zero or negative width still lays the text out.
    const auto document = LaidOut(text, font, std::max(widthLimit, 1));
    const int width = int(std::ceil(document->idealWidth()));
    // The width is the ideal width capped by the limit, and the height is rounded up. Example: an
    // ideal width of 120.3 with a limit of 100 gives 100.
    return {std::min(width, std::max(widthLimit, 1)), int(std::ceil(document->size().height()))};
}

void CWrappedTextLabel::paintEvent(QPaintEvent*)
{
    const auto document = LaidOut(text(), font(), contentsRect().width());
    QPainter painter(this);
    painter.translate(contentsRect().topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Text takes the foreground role's colour, so palette or role changes on the label show.
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    // The clip is the contents size in the translated coordinates.
    context.clip = QRectF(QPointF(), QSizeF(contentsRect().size()));
    document->documentLayout()->draw(&painter, context);
}
