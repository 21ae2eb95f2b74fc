#pragma once

#include <QPointer>
#include <QString>

class QWidget;

// Makes the status dialog of a higher layer: a widget holding QLabels named "1291" (the status text)
// and "1292" (the progress line).
using ProgressPopupFactory = QWidget* (*)(QWidget* owner);

// The popup of a long run: nothing for the first 2,000 ms after the time mark, then a modeless
// popup centred on the owner, refreshed at most every 1,000 ms. While the popup lives the owner's
// window takes no mouse or keyboard input (its controls are not greyed); the caller deletes the
// popup when the run ends, which gives the owner its input back. Without a factory the popup is a
// plain one.
//
// `popup` starts empty; `timeMark` starts as ProgressTimeNow() at the run's start.
void ShowProgressWindow(QPointer<QWidget>& popup, QWidget* owner, const QString& text, qint64& timeMark,
                        ProgressPopupFactory factory = nullptr);
// Sets the popup's second line, painted with the next events the run lets through, when there is a popup.
void SetProgressText(QWidget* popup, const QString& text);
// Milliseconds of the monotonic clock the time marks use.
qint64 ProgressTimeNow();
