#pragma once

#include "filelist/model/shell_list_model.h"

#include <QByteArray>
#include <QString>

// Appends a selected row for the item `name` in `folder` (a native path without a trailing "/"),
// read from the disk as a listing would, planned to become `newName`. The row's index.
int AppendPlannedRow(CShellListModel& list, const QByteArray& folder, const QByteArray& name, const QString& newName);
