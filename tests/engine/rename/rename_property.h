#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What one seeded case did, for the totals of a long run.
struct RenamePropertyCase {
    QString failure;  // empty when every check held
    int rows = 0;
    int renamed = 0;
    int errors = 0;
    bool cancelled = false;
    bool faults = false;
};

// Builds a random small tree in the empty folder `root` (contents, hard links, subfolders, case
// variants, attribute bits, times to the nanosecond) and a random plan over it (cycles, chains,
// many rows to one name, sub-path names, moves, copies, attribute and time rows, overwriting and
// numbered names on or off, cancel after some items, faults of the file operations), all from
// `seed`; runs it and undoes it. Checks that every original content is kept unless the plan
// replaced a target that was no item of the run, that no temporary file is left, that the rows
// and the summary match the disk, and that undo restores names, contents, attributes and times.
// `foldsCase`: `root` lies on a file system that finds names without regard to letter case.
RenamePropertyCase RunRenamePropertyCase(uint64_t seed, const QByteArray& root, bool foldsCase = false);
