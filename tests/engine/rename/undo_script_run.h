#pragma once

#include <QByteArray>

// Runs the undo script `script` with `shell` ("sh", "dash") from a file of its own outside the
// renamed trees; its exit code, with its standard output in `output`.
int RunUndoScript(const QByteArray& shell, const QByteArray& script, QByteArray* output = nullptr);
