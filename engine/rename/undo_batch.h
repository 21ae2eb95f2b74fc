#pragma once

#include "engine/rename/rename_records.h"

#include <QByteArray>

// The undo batch file's bytes: a POSIX shell script whose `mv -n --` lines give the moved items of the
// history their former names again inside the folder they now lie in, newest first so that chains
// unwind. Every path is single-quoted byte for byte (a quote inside becomes '\''), so no character of
// a name, not even a newline, can end the quoting early.
QByteArray BuildUndoBatch(const RenameHistoryList& history);
