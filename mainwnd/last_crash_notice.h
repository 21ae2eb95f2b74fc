#pragma once

#include <QString>

class QWidget;

// What the user is told at the start after a crash.
QString LastCrashNoticeText(const QString& reportPath);

// Once the window is up: when the last run crashed, a box tells where its report is. The note
// is used up, so the box shows once.
void ScheduleLastCrashNotice(QWidget& window);
