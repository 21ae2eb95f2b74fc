#pragma once

#include "engine/imported_rename_pairs.h"

#include <QString>

// Reads a rename-pairs file into `pairs`, which is emptied first: one pair a line, "|" or ","
// between the old and the new name (chosen on the first line that holds any character), double
// quotes dropped, blanks trimmed. A key holding a folder separator turns the full-path lookup on.
// False when the file could not be opened or holds no valid line; `errorMessage` then says so.
bool ReadRenamePairsFile(const QString& path, ImportedRenamePairs& pairs, QString& errorMessage);
