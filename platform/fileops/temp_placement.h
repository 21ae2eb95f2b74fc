#pragma once

#include "platform/fileops/file_operations.h"

#include <QByteArray>

// How a finished temporary copy took the target name.
enum class Placement {
    New,        // the name was free
    Exchanged,  // swapped with the old target, which now waits under the temporary name
    Replaced,   // the old target is gone (the file system cannot swap)
};

// Gives the temporary copy `temp` the name `to`; a failure removes the copy and gives an errno
// value. Replacing follows the rules of ExistingTarget.
int placeTemp(const QByteArray& temp, const QByteArray& to, ExistingTarget existing, Placement& placement);

// Takes a placement back as far as it can: the copy goes, a swapped old target returns.
void undoPlacement(const QByteArray& temp, const QByteArray& to, Placement placement);

// Ends a successful placement: a swapped old target is removed.
void finishPlacement(const QByteArray& temp, Placement placement);
