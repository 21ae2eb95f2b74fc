#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

class QWidget;

// What the user is told at the start after a crash.
QString LastCrashNoticeText(const QString& reportPath);

// Once the window is up: when the last run crashed, a box tells where its report is. The note
// is used up, so the box shows once.
void ScheduleLastCrashNotice(QWidget& window);

// What the user is told at the start about temporary copies that an interrupted run left.
QString LeftTemporariesNoticeText(const std::vector<QByteArray>& paths);

// Once the window is up: when ended runs of the program left temporary items (a move to another
// file system, or its undo, killed half-way), a box names them, from the journals of every folder
// given. Each is named once. A journal that cannot be kept in its own folder is told then too.
void ScheduleLeftTemporariesNotice(QWidget& window, const QByteArrayList& journalFolders);
