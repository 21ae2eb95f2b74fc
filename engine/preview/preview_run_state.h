#pragma once

#include <QtGlobal>

// What a preview run leaves for the rename run and the status bar.
struct PreviewRunState {
    bool anySelectedAffected = false;  // some processed row will change
    qint64 affectedCount = 0;
    bool skipScripts = false;  // the user cancelled the script's prompt
    bool scriptError = false;  // a script failed; the rename run refuses to start
    qint64 nextNumber = 0;  // the Numbering counter after the last processed row
    int debugRow = -1;  // row to trace, -1 for none
};
