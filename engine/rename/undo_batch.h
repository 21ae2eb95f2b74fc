#pragma once

#include "engine/rename/rename_records.h"

#include <QByteArray>

// The undo batch file's bytes: REN lines that take the moved items of the history back to their
// former names, oldest first, lines ending in CR LF. Every "%" is doubled, since the command prompt
// expands it even between quotes; an entry whose path or name holds a character that no quoted
// argument can carry (CR, LF, NUL, '"', '*', '?') is left out and counted.
QByteArray BuildUndoBatch(const RenameHistoryList& history, int& leftOut);
