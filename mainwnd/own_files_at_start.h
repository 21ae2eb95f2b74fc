#pragma once

#include "filelist/cancellable_wait.h"
#include "platform/own_file_steps.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class CINIFile;
class ProfileStore;

// The program's own files that the start reads or sets up (the profile, the preferences file, the
// temporaries journal) on a config or data folder that may lie on a share whose server went away. Each is
// asked on a helper thread with a bounded wait, so the window shows all the same; one that does not answer
// leaves the program on its defaults for that file, is told once on stderr, and is never written over.
// A helper only waiting for a processor on a busy machine is waited for.

// A local disk busy with other writers may keep a small read asleep for a few hundred milliseconds; a file
// given up is the user's settings missing for the whole session, so the limit leans to waiting.
inline constexpr int kOwnFileAnswerMs = 400;
// After the start, a step the window stopped waiting for is only kept waiting: a busy local disk may hold a small
// save asleep for seconds (its flush queued behind other writers' data), and the file answers again without the
// person doing anything. The file is said not to answer only once the step has waited this much longer.
inline constexpr int kOwnFileSilenceToldMs = 10'000;

// Says once on stderr that `path` did not answer, and what follows from it.
void TellUnanswered(const QByteArray& path, const char* consequence);

// The profile at `path`, or a store left unread when its file did not answer.
std::unique_ptr<ProfileStore> OpenProfileAtStart(const QString& path);

// Reads the preferences file of `ini` once; one that does not answer is given up for good.
void ReadPreferencesFileAtStart(CINIFile& ini);

// Starts the temporaries journal in `folder`, else in `spareFolder`, on a helper, while the rest of the start goes on.
using JournalStart = std::shared_ptr<cancellable_wait::Answer<bool>>;
JournalStart StartJournalAtStart(const QByteArray& folder, const QByteArray& spareFolder);
// Whether the journal's folder answered within `limitMs` more; one that did not is not asked again (the last
// crash's notice and the temporaries an ended process left there are not looked for).
bool JournalAnswered(const JournalStart& start, const QByteArray& folder, int limitMs);

// Says on stderr which of the program's own files still wait for lines or notes that the program's end gives up.
void TellAppendsGivenUpAtExit();

// While it lives, the steps the window's thread takes on the program's own files after the start (a profile read
// again, a dialog's placement saved, a recent favourite added) run on a helper with the start's bounded wait, and
// those it only starts (a run's log lines) on a helper it does not wait for, so a share that stopped answering
// since the start never holds the window. A file whose step does not answer is not asked again until that step
// ends; one whose step is still waiting kOwnFileSilenceToldMs later is told once on stderr and through `tell` (a
// message for the window), and so is a log or journal whose writes fail (TellOwnFileFailure). `tell` may be called
// on any thread.
class COwnFilesOffTheWindow {
public:
    explicit COwnFilesOffTheWindow(std::function<void(const QString& message)> tell);
    ~COwnFilesOffTheWindow();
    COwnFilesOffTheWindow(const COwnFilesOffTheWindow&) = delete;
    COwnFilesOffTheWindow& operator=(const COwnFilesOffTheWindow&) = delete;

private:
    OwnFileStepRunner m_previous;
    OwnFileStepStarter m_previousStarter;
    OwnFileFailureTeller m_previousFailureTeller;
    // Looks, while a file's step still waits, for the share to answer again: the profile's kept changes are then
    // saved without waiting for another change or the exit.
    QTimer m_answerLook;
    // Looks, while a step started without waiting has not ended, whether its file answers.
    QTimer m_startedLook;
};
