#pragma once

#include <QString>

class CShellListModel;

// The question asked before a run that would move selected items to another file system while the journal of
// temporary names cannot be kept: a run stopped half-way would leave copies that the next start cannot name.
// Empty when no such run is asked for or the journal works.
QString RunWithoutJournalQuestion(const CShellListModel& list, const QString& newLocation, bool copyNotMove);
