#pragma once

#include <QString>

struct NewNameCheck {
    bool invalid = false;
    bool subPath = false;
};

// A new name is invalid when it holds a character that no name may hold on the common file systems
// (kept for names that travel to other systems), a control character, or, read as a chain of "\"
// separated folders, a segment that is empty, "." or "..": a new name never leaves its folder.
// A "\" is allowed only with sub-paths, and then makes the name a sub-path.
NewNameCheck CheckNewName(const QString& newName, bool allowSubPaths);

// The planned folder of a move or copy: ends with a separator, runs of separators collapsed.
QString NormaliseNewLocation(const QString& location);
