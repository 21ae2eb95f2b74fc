#pragma once

#include <QString>

struct RenameCriteria;

// The Numbering panel read once per run: the running number and when it starts again.
struct PreviewNumbering {
    int radix = 10;
    int pad = 0;
    qint64 restartValue = 1;  // the start, moved on so that letter numbers begin with `pad` letters
    qint64 increment = 1;
    int breakLength = 0;
    bool restartPerFolder = false;

    static PreviewNumbering FromCriteria(const RenameCriteria& criteria);
    QString Format(qint64 number) const;
    // Whether the number starts again before this row: its new name begins otherwise than the previous
    // row's (first `breakLength` characters, ignoring case), or it lies in another subfolder.
    bool IsRestartDue(const QString& previousName, const QString& newName, const QString& previousSubfolder,
                      const QString& subfolder) const;
};
