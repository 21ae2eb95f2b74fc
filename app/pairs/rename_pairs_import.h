#pragma once

#include <QString>

class RenamePairsWindow;
struct ImportedRenamePairs;
struct PreferenceSet;

// Reads the file into `pairs` (emptied first) with the window's label kept in step; an error is
// shown and false returned when no pair could be read.
bool ReadRenamePairsFile(RenamePairsWindow& window, ImportedRenamePairs& pairs, const QString& path);

// The import command: choose a file, remember it in "Rename Pairs Path", read it and recompute
// the new names. A cancelled choice keeps the pairs imported before.
void ImportRenamePairs(RenamePairsWindow& window, PreferenceSet& preferences, ImportedRenamePairs& pairs);

// Filter of the open-file dialog.
QString RenamePairsFileFilter();
