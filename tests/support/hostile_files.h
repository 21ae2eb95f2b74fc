#pragma once

#include <QString>

#include <ostream>

// What may stand under the name of a file the program reads: a FIFO nobody writes to, which would
// block an open or a read for ever, and a link to /dev/zero, which never ends.
enum class HostileFile { Fifo, LinkToDevZero };

struct HostileFileCase {
    const char* name;
    HostileFile kind;
};

inline constexpr HostileFileCase kHostileFiles[] = {
    {"Fifo", HostileFile::Fifo},
    {"LinkToDevZero", HostileFile::LinkToDevZero},
};

inline std::ostream& operator<<(std::ostream& out, const HostileFileCase& c)
{
    return out << c.name;
}

// Puts one at `path`; false when it could not be made.
bool PlantHostileFile(HostileFile kind, const QString& path);
