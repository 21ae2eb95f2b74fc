#pragma once

#include "engine/rename/rename_records.h"

#include <QByteArray>

// The undo batch file's bytes: a POSIX shell script whose `mv -n --` lines put the moved items of the
// history back under their former paths, newest first so that chains and folder renames unwind, and
// whose `rmdir` lines remove the folders the run made once they are empty. A name that differs only
// in letter case goes back through a temporary name. Every path is single-quoted byte for byte (a
// quote inside becomes '\''), so no character of a name, not even a newline, can end the quoting early.
QByteArray BuildUndoBatch(const RenameHistoryList& history);
