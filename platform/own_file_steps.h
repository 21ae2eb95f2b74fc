#pragma once

#include <QString>

#include <functional>

// Why a file on a disk or share that stopped answering was given up, or its change kept for later.
inline const QString kUnansweredReason = QStringLiteral("(无响应)");

// The disk steps on the program's own files (the profile, the activity log, the temporaries journal) after the start. A
// program with a window lets them run where a share that stopped answering cannot hold the window's thread; without one
// they run in place. A step owns everything it touches: it may end long after whoever asked for it stopped waiting.
using OwnFileStep = std::function<void()>;
// Append adds to a file what the program keeps meanwhile and writes once it answers, never waiting for it at exit.
enum class OwnFileStepKind { Read, Write, Append };
// Runs `step` on the file at `path`; false when it had not ended in time (its disk or share does not answer),
// and at once while an earlier step on that file still waits.
using OwnFileStepRunner = std::function<bool(const QString& path, OwnFileStepKind kind, OwnFileStep step)>;

// Returns the runner it replaces; an empty one runs every step in place.
OwnFileStepRunner SetOwnFileStepRunner(OwnFileStepRunner runner);
bool RunOwnFileStep(const QString& path, OwnFileStepKind kind, OwnFileStep step);

// Starts `step` on the file at `path` without waiting for it, for what nobody needs to see done at once (lines
// for a log). A file whose step has not ended in the runner's time and whose disk or share does not answer is
// told as the runner tells it. The same empty default runs the step in place.
using OwnFileStepStarter = std::function<void(const QString& path, OwnFileStepKind kind, OwnFileStep step)>;
OwnFileStepStarter SetOwnFileStepStarter(OwnFileStepStarter starter);
void StartOwnFileStep(const QString& path, OwnFileStepKind kind, OwnFileStep step);

// Tells that writing to the program's own file at `path` failed for `reason` (a full disk, a read-only file system),
// where nobody waits for the write to say so (a log's lines, the journal's notes): on stderr and through the teller
// that is set, once for each file and reason. The teller may be called on any thread.
using OwnFileFailureTeller = std::function<void(const QString& path, const QString& reason)>;
OwnFileFailureTeller SetOwnFileFailureTeller(OwnFileFailureTeller teller);
void TellOwnFileFailure(const QString& path, const QString& reason);
