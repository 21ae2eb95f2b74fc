#pragma once

#include <QByteArray>

#include <vector>

// How temporary items left by a killed process are found again. A process notes each folder it
// makes temporary names in, once, in a journal of its own that it keeps locked while it runs;
// a journal that nobody holds belongs to a process that has ended, and what it may have left are
// the items in the noted folders that carry its process id in their temporary name. Nothing is
// noted until a journal folder is set.

// Starts this process's journal in `folder` (made when missing); later calls change nothing.
void startTempJournal(const QByteArray& folder);

// Notes a folder that is about to hold a temporary name of this process.
void noteTempFolder(const QByteArray& folder);

// The temporary items that ended processes left in their noted folders, by full path; their
// journals are removed, so each is told once.
std::vector<QByteArray> takeLeftTemporaries(const QByteArray& folder);
