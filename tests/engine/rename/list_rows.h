#pragma once

#include "filelist/model/shell_list_model.h"

#include <QByteArray>
#include <QString>

// Appends a selected row for the item `name` in `folder` (a native path without a trailing "/"),
// read from the disk as a listing would, planned to become `newName`. The row's index.
// With `factsUnread` the row leaves its size, times and attributes unread, as a fresh listing does.
int AppendPlannedRow(CShellListModel& list, const QByteArray& folder, const QByteArray& name, const QString& newName,
                     bool factsUnread = false);
