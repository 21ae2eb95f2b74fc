#pragma once

#include "engine/rename/rename_records.h"

#include <QByteArray>
#include <QString>

class CShellListModel;

// What a selected row plans, taken when the run starts: a row that leaves the selection meanwhile
// drops its plan in the list, and the run still does what was confirmed.
struct PlannedRow {
    int row = -1;
    QString newName;
    QString newLocation;  // the row's own, set by a script; empty for none
};

// Makes the pair of a planned row as the walk reaches it. A walk over many rows thus holds one pair at
// a time and reads each row's name once, instead of first copying every row's names into a list as
// large as the rows themselves. Rows of one folder follow each other, so the folder's path is worked
// out once per run of them.
class RenamePairReader {
public:
    // `newLocation` is the run's own folder for every item, a native path ending in "/", or empty.
    RenamePairReader(const CShellListModel& list, QByteArray newLocation);

    // False, with `pair` left as it was, for a row that stands in no folder of the file system. Every
    // field is set, so one pair may be read into again and again; the taken date is left 0.
    bool Read(const PlannedRow& planned, RENAMEPAIR& pair);
    // The same with the old name left empty, for a walk that makes the item's path from the row at once.
    bool ReadPlan(const PlannedRow& planned, RENAMEPAIR& pair);
    // Whether any pair read so far goes to another folder than its own.
    bool AnyNewLocation() const { return m_anyNewLocation; }

private:
    const CShellListModel& m_list;
    QByteArray m_newLocation;
    QByteArray m_lastFolderPidl;
    QByteArray m_folder;
    bool m_anyNewLocation = false;
};
