/*
 * Decides when a message is too long for a label, splits off a short closing paragraph to show
 * under a scrolling body, and builds the read-only view that body scrolls in. NewMessageView runs
 * the text through BreakLongLines before loading it, then sizes the view from the resulting block
 * count and the font's metrics.
 */
#include "ui/long_message.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr qsizetype kLongestLabelText = 2000;
constexpr qsizetype kMostLabelLines = 25;
constexpr qsizetype kLongestQuestion = 300;
// Lines of more characters than this are broken at their last blank before it, or at it: longer than any
// path, so that a path copied out of the box is whole, and short enough to lay out at once.
constexpr qsizetype kBrokenLineLength = 8192;
constexpr int kViewColumns = 90;

QString BreakLongLines(const QString& text)
{
    QString broken;
    broken.reserve(text.size() + text.size() / kBrokenLineLength + 1);
    qsizetype lineStart = 0;
    // The <= runs one pass beyond a trailing newline, so "a\n" comes out as "a\n" and an empty
    // text comes out empty.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        qsizetype at = lineStart;
        while (lineEnd - at > kBrokenLineLength) {
            // The search runs backward from the limit. When there is no blank after position at,
            // the piece is cut hard at exactly kBrokenLineLength characters. A cut falls one past
            // the blank, so the blank ends its piece.
            const qsizetype blank = text.lastIndexOf(u' ', at + kBrokenLineLength);
            const qsizetype cut = blank > at ? blank + 1 : at + kBrokenLineLength;
            broken += QStringView(text).sliced(at, cut - at);
            broken += u'\n';
            at = cut;
        }
        broken += QStringView(text).sliced(at, lineEnd - at);
        // A newline is written back only where the text had one, so the last line gets none.
        if (lineEnd < text.size())
            broken += u'\n';
        lineStart = lineEnd + 1;
    }
    return broken;
}

}  // namespace

bool IsLongMessage(const QString& text)
{
    // More than 25 newlines means 27 lines or more.
    return text.size() > kLongestLabelText || text.count(u'\n') > kMostLabelLines;
}

MessageParts SplitTrailingQuestion(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Example: "Body\n\nDelete?" has gap 4 and a question of 13 - 4 - 2 = 7 characters, so it
    // splits into "Body" and "Delete?". With no blank line, or with a last paragraph longer than
    // kLongestQuestion, the untrimmed text comes back whole with an empty question.
    const qsizetype gap = trimmed.lastIndexOf(QStringLiteral("\n\n"));
    if (gap <= 0 || trimmed.size() - gap - 2 > kLongestQuestion)
        return {text, QString()};
    return {trimmed.left(gap), trimmed.mid(gap + 2)};
}

QPlainTextEdit* NewMessageView(const QString& text, const QSize& maxSize, QWidget* parent)
{
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(QStringLiteral("message"));
    view->setReadOnly(true);
    view->setPlainText(BreakLongLines(text));
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QFontMetrics metrics = view->fontMetrics();
    const int frame = 2 * view->frameWidth() + 2 * int(view->document()->documentMargin());
    // Capped at 10000 lines so that the product with the line spacing below stays within int.
    const int lines = int(std::min<qsizetype>(view->document()->blockCount(), 10000));
    const int width = std::min(maxSize.width(), metrics.averageCharWidth() * kViewColumns + frame
                                                    + view->verticalScrollBar()->sizeHint().width());
    const int height = std::min(maxSize.height(), lines * metrics.lineSpacing() + frame);
    // Each dimension is first clipped to maxSize, and the height is then raised to at least three
    // lines plus the frame.
    view->setFixedSize(width, std::max(height, 3 * metrics.lineSpacing() + frame));
    return view;
}
