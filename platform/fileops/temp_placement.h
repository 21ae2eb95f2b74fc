#pragma once

#include "platform/fileops/file_operations.h"

#include <QByteArray>

// How a finished temporary copy took the target name.
enum class Placement {
    New,  // the name was free
    Exchanged,  // swapped with the old target in one step
    Displaced,  // the file system cannot swap: the old target was renamed aside first
};

struct PlacedTemp {
    Placement placement = Placement::New;
    QByteArray oldTarget;  // where a replaced target waits until the placement ends
    QByteArray oldName;  // the replaced target's path as its folder listed it
};

// Gives the temporary copy `temp` the name `to`; a failure removes the copy, leaves an old target
// where it was and gives an errno value. Replacing follows the rules of ExistingTarget.
int placeTemp(const QByteArray& temp, const QByteArray& to, ExistingTarget existing, PlacedTemp& placed);

// Takes a placement back: the copy goes, a replaced old target returns to its name.
void undoPlacement(const QByteArray& temp, const QByteArray& to, const PlacedTemp& placed);

// Ends a successful placement: a replaced old target is removed.
void finishPlacement(const PlacedTemp& placed);
