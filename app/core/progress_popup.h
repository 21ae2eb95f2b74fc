#pragma once

#include <QPointer>
#include <QString>

class QWidget;

// The popup of a long run: nothing for the first 2,000 ms after the time mark, then a modeless
// popup centred on the owner, refreshed at most every 1,000 ms, with the owner disabled. The
// caller re-enables the owner and deletes the popup when the run ends.
//
// `popup` starts empty; `timeMark` starts as ProgressTimeNow() at the run's start.
void ShowProgressWindow(QPointer<QWidget>& popup, QWidget* owner, const QString& text, qint64& timeMark);
// Sets the popup's second line at once, when there is a popup.
void SetProgressText(QWidget* popup, const QString& text);
// Milliseconds of the monotonic clock the time marks use.
qint64 ProgressTimeNow();

// A higher layer may supply its own status dialog: a widget holding QLabels named "1291" (the
// status text) and "1292" (the progress line). nullptr restores the plain popup.
using ProgressPopupFactory = QWidget* (*)(QWidget* owner);
void SetProgressPopupFactory(ProgressPopupFactory factory);
