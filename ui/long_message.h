#pragma once

#include <QSize>
#include <QString>

class QPlainTextEdit;
class QWidget;

// A message too long for a box that fits the screen: its body scrolls in a view of its own, and its
// last short paragraph (the question the buttons answer) stays in sight under it.
struct MessageParts {
    QString body;
    QString question;
};

// Whether the text needs the scrolling form rather than a label.
bool IsLongMessage(const QString& text);
MessageParts SplitTrailingQuestion(const QString& text);

// A read-only view of the text at most maxSize big, fitted to it when it is smaller. Lines are broken
// beforehand where they run long, so that only the lines in sight are ever laid out.
QPlainTextEdit* NewMessageView(const QString& text, const QSize& maxSize, QWidget* parent);
