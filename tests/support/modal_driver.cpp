/*
 * Reads a modal box's answer buttons and its texts for tests that click through it.
 */
#include "modal_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

QList<QAbstractButton*> AnswerButtons(const QWidget& box)
{
    QList<QAbstractButton*> buttons = box.findChildren<QAbstractButton*>();
    // Hidden buttons and checkable ones, such as check boxes, are dropped.
    buttons.removeIf([](const QAbstractButton* button) { return !button->isVisible() || button->isCheckable(); });
    // Sorting by global x gives the order on the screen, whatever order the children were created
    // in.
    std::sort(buttons.begin(), buttons.end(), [](const QAbstractButton* a, const QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return buttons;
}

QStringList LabelTexts(const QWidget& box)
{
    QStringList texts;
    // The "message" view's text goes first, ahead of every label.
    if (const auto* view = box.findChild<QPlainTextEdit*>(QStringLiteral("message")))
        texts << view->toPlainText();
    for (const QLabel* label : box.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}
