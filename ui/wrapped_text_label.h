#pragma once

#include <QLabel>

class QTextDocument;

// A label of plain text that wraps at word boundaries and, only where one word is wider than the
// line, inside that word: a long path breaks over several lines instead of widening its window
// past the screen. text() stays the text as given.
class CWrappedTextLabel : public QLabel {
    Q_OBJECT

public:
    explicit CWrappedTextLabel(const QString& text, QWidget* parent = nullptr);

    // The size the text takes in this font when its lines are at most widthLimit wide.
    static QSize Measure(const QString& text, const QFont& font, int widthLimit);

protected:
    void paintEvent(QPaintEvent* event) override;
};
