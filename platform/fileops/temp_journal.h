#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// How temporary items left by a killed process are found again. A process notes each folder it
// makes temporary names in, once, in a journal of its own that it keeps locked while it runs;
// a journal that nobody holds belongs to a process that has ended, and what it may have left are
// the items in the noted folders that carry its process id in their temporary name. Nothing is
// noted until a journal folder is set.

// Starts this process's journal in `folder` (made when missing), or in `spareFolder` when it cannot be kept there
// (another user's link, a file in place of the folder, a full disk); later calls change nothing.
void startTempJournal(const QByteArray& folder, const QByteArray& spareFolder = {});

// Why this process's journal cannot be kept, naming its file: it could not be opened (another user's link or folder,
// a file in place of its folder...) or its last write failed (a full disk); or where it is kept instead. Empty
// while it works in its own folder.
QString tempJournalProblem();

// Notes a folder that is about to hold a temporary name of this process.
void noteTempFolder(const QByteArray& folder);

// The journal's file while notes of this process wait for its disk or share, else empty.
QByteArray tempJournalWaiting();

// A move to another file system whose copy is about to take its name: until it is forgotten, `from`
// may still exist beside its copy at `to`. Only the last one noted is kept. Gives why the note could not be
// written (told once, as the journal's other failures), else 0; a note waiting for a journal that does not
// answer counts as written.
int noteMoveBeforeRemoval(const QByteArray& from, const QByteArray& to);
void forgetMoveBeforeRemoval();

// An item about to wait under the temporary name `temp` on its way to another spelling of its name
// (a case-only rename on a case-insensitive file system): until it is forgotten, `from` may be free
// and the item at `temp`. Only the last one noted is kept. Gives why the note could not be written, else 0.
int noteRespellingUnderTemp(const QByteArray& temp, const QByteArray& from);
void forgetRespelling();

// The temporary items that ended processes left in their noted folders, by full path; their
// journals are removed, so each is told once. A move such a process had noted is finished first:
// its source goes when its copy stands at the new name, the same to the byte. An item it had left
// under a temporary name for another spelling gets its old name back when that is free.
std::vector<QByteArray> takeLeftTemporaries(const QByteArray& folder);
