/*
 * Keeps the program's own files (profile, preferences, temporary-name journal and activity log)
 * from freezing the window when their disk or share stops answering. Each read or write runs on a
 * helper through WaitAtMost or cancellable_wait, and the caller waits at most a fixed limit; on
 * silence a line goes to stderr, and defaults, kept changes or given-up lines stand in.
 * COwnFilesOffTheWindow replaces the step runner, step starter and failure-teller hooks, shares
 * one Silences record between them and two timers, and its destructor puts the previous hooks
 * back.
 */
#include "own_files_at_start.h"

#include "app/core/activity_log.h"
#include "app/core/ini_file.h"
#include "app/settings/preferences_startup.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"
#include "platform/profile_store.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Often enough that a share answering again gets its changes soon, seldom enough to cost nothing.
constexpr int kAnswerLookMs = 500;

// Text for the stderr line, by kind of step; the empty string after the switch covers a value
// outside the three kinds.
const char* ConsequenceOfSilence(OwnFileStepKind kind)
{
    switch (kind) {
    case OwnFileStepKind::Read:
        return "what was read of it before is used.";
    case OwnFileStepKind::Write:
        return "the change is kept and saved once it answers, or at exit.";
    case OwnFileStepKind::Append:
        return "what is added to it is kept and written once it answers; at exit it is given up.";
    }
    return "";
}

// `step` as a helper's work that sets `ended` once done, for the looks that wait for the file to answer again.
std::function<bool()> MarkingItsEnd(OwnFileStep step, std::shared_ptr<std::atomic<bool>> ended)
{
    // Returns true only to give WaitAtMost a value to hold once the step answers. `ended` is set
    // even when the window stopped waiting, and that is how the look timers learn that a silent
    // step finished.
    return [step = std::move(step), ended = std::move(ended)] {
        step();
        ended->store(true);
        return true;
    };
}

}  // namespace

void TellUnanswered(const QByteArray& path, const char* consequence)
{
    std::fprintf(stderr, "quillmark: %s does not answer (its disk or share stopped): %s\n", path.constData(),
                 consequence);
}

std::unique_ptr<ProfileStore> OpenProfileAtStart(const QString& path)
{
    std::function<std::unique_ptr<ProfileStore>()> read = [path] { return std::make_unique<ProfileStore>(path); };
    // Empty when the profile did not answer within kOwnFileAnswerMs.
    if (std::optional<std::unique_ptr<ProfileStore>> profile = WaitAtMost(std::move(read), kOwnFileAnswerMs))
        return std::move(*profile);
    TellUnanswered(NameBytes(path), "the defaults are used and the file is left as it is.");
    return ProfileStore::leftUnread(path, kUnansweredReason);
}

void ReadPreferencesFileAtStart(CINIFile& ini)
{
    const QString path = ini.GetPath();
    if (path.isEmpty())
        return;
    // The helper reads into its own CINIFile, not into `ini`: after a timeout it may still be
    // running, and only an answered read is copied into `ini`.
    auto read = std::make_shared<CINIFile>();
    read->SetPath(path);
    std::function<std::shared_ptr<CINIFile>()> work = [read] {
        read->IsReadable();
        return read;
    };
    if (const std::optional<std::shared_ptr<CINIFile>> answered = WaitAtMost(std::move(work), kOwnFileAnswerMs)) {
        ini = **answered;
        return;
    }
    TellUnanswered(NameBytes(path), "the defaults are used and the file is left as it is.");
    ini.GiveUpReading(kUnansweredReason);
}

JournalStart StartJournalAtStart(const QByteArray& folder, const QByteArray& spareFolder)
{
    // Starts the journal on a helper and returns at once; JournalAnswered later decides how long
    // to wait. An empty folder starts nothing but still answers true.
    return cancellable_wait::Start<bool>([folder, spareFolder] {
        if (!folder.isEmpty())
            startTempJournal(folder, spareFolder);
        return true;
    });
}

bool JournalAnswered(const JournalStart& start, const QByteArray& folder, int limitMs)
{
    // True when the start answered within limitMs; otherwise the skipped search for leftovers is
    // reported.
    if (cancellable_wait::TakeAtMost(start, limitMs))
        return true;
    TellUnanswered(folder, "temporaries that a killed run may have left are not looked for.");
    return false;
}

void TellAppendsGivenUpAtExit()
{
    for (const QString& log : CActivityLog::FilesWithLinesWaiting())
        TellUnanswered(NameBytes(log), "the activity log's lines not yet written there are given up.");
    if (const QByteArray journal = tempJournalWaiting(); !journal.isEmpty())
        TellUnanswered(journal, "the notes of temporary names not yet written there are given up.");
}

COwnFilesOffTheWindow::COwnFilesOffTheWindow(std::function<void(const QString& message)> tell)
{
    // Used on the window's thread only: a helper of the closing saves runs its steps in place.
    struct Silences {
        // A file's step that did not answer in time: whether it has ended since, and when its file is told.
        struct Waiting {
            std::shared_ptr<std::atomic<bool>> ended;
            OwnFileStepKind kind;
            QDeadlineTimer told;
        };
        QHash<QString, Waiting> waiting;
        QSet<QString> told;
        // Steps started without waiting, until they end or are found not to answer.
        struct Started {
            QString path;
            OwnFileStepKind kind;
            std::shared_ptr<cancellable_wait::Answer<bool>> answer;
            std::shared_ptr<std::atomic<bool>> ended;
            cancellable_wait::SilenceJudge judge;
        };
        std::vector<Started> started;
    };
    // Shared by the hooks and both timers' handlers, which run after this constructor has
    // returned.
    auto silences = std::make_shared<Silences>();
    m_previousFailureTeller = SetOwnFileFailureTeller(
        [tell](const QString& path, const QString& reason) { tell(FileNotSavedMessage(path, reason)); });
    // A path is told once for this object's life: `told` is never cleared, so a file that falls
    // silent again later is not reported a second time.
    const auto tellOnce = [silences, tell = std::move(tell)](const QString& path, OwnFileStepKind kind) {
        if (silences->told.contains(path))
            return;
        silences->told.insert(path);
        const bool read = kind == OwnFileStepKind::Read;
        TellUnanswered(NameBytes(path), ConsequenceOfSilence(kind));
        tell(read ? FileNotOpenedMessage(path, kUnansweredReason) : FileNotSavedMessage(path, kUnansweredReason));
    };
    m_answerLook.setInterval(kAnswerLookMs);
    QObject::connect(&m_answerLook, &QTimer::timeout, [this, silences, tellOnce] {
        for (auto waiting = silences->waiting.begin(); waiting != silences->waiting.end();) {
            // Still silent: once past its deadline the user is told, and the entry stays to be
            // looked at again.
            if (!waiting->ended->load()) {
                if (waiting->told.hasExpired())
                    tellOnce(waiting.key(), waiting->kind);
                ++waiting;
                continue;
            }
            // Ended: the entry is dropped, and the profile changes kept for that path are saved
            // now that it answers.
            const QString path = waiting.key();
            waiting = silences->waiting.erase(waiting);
            ProfileStore::saveKeptChanges(path);
        }
        if (silences->waiting.isEmpty())
            m_answerLook.stop();
    });
    // A step the window no longer waits for: its file is not asked again until it ends, and told if it waits on.
    const auto givenUp = [this, silences](const QString& path, OwnFileStepKind kind,
                                          const std::shared_ptr<std::atomic<bool>>& ended) {
        // QHash::insert replaces an earlier entry for the same path, so the deadline counts from
        // the latest give-up.
        silences->waiting.insert(path, {ended, kind, QDeadlineTimer(kOwnFileSilenceToldMs)});
        m_answerLook.start();
    };
    // The started steps get WaitAtMost's judge, looked at as often, only without the window waiting.
    m_startedLook.setInterval(cancellable_wait::kRecheckMs);
    QObject::connect(&m_startedLook, &QTimer::timeout, [this, silences, givenUp] {
        std::erase_if(silences->started, [&givenUp](Silences::Started& step) {
            if (step.ended->load())
                return true;
            // Not ended: the judge decides, as WaitAtMost would, whether this helper has been
            // silent too long; until then the step is kept and looked at again.
            if (!step.judge.GivesUp(step.answer->helper))
                return false;
            givenUp(step.path, step.kind, step.ended);
            return true;
        });
        if (silences->started.empty())
            m_startedLook.stop();
    });
    // Compared, never used: a closing helper may still ask after the application has gone.
    const QThread* const windowThread = QThread::currentThread();
    m_previous = SetOwnFileStepRunner(
        [silences, windowThread, givenUp](const QString& path, OwnFileStepKind kind, OwnFileStep step) {
            // Off the window's thread a wait cannot freeze the window, so the step runs in place
            // and counts as answered.
            if (QThread::currentThread() != windowThread) {
                step();
                return true;
            }
            // A file with an earlier step still silent is not asked again: the new step is not
            // run, and false is reported.
            if (const auto waiting = silences->waiting.constFind(path);
                waiting != silences->waiting.cend() && !waiting->ended->load())
                return false;
            auto ended = std::make_shared<std::atomic<bool>>(false);
            if (WaitAtMost(MarkingItsEnd(std::move(step), ended), kOwnFileAnswerMs))
                return true;
            // Timed out: the step goes on in its helper, the file joins the waiting list, and the
            // caller sees false.
            givenUp(path, kind, ended);
            return false;
        });
    m_previousStarter = SetOwnFileStepStarter(
        [this, silences, windowThread](const QString& path, OwnFileStepKind kind, OwnFileStep step) {
            if (QThread::currentThread() != windowThread) {
                step();
                return;
            }
            // The starter never waits: on the window's thread the step is queued in `started` and
            // judged by the timer.
            auto ended = std::make_shared<std::atomic<bool>>(false);
            silences->started.push_back({path, kind, cancellable_wait::Start(MarkingItsEnd(std::move(step), ended)),
                                         ended, cancellable_wait::SilenceJudge(kOwnFileAnswerMs)});
            m_startedLook.start();
        });
}

COwnFilesOffTheWindow::~COwnFilesOffTheWindow()
{
    // Puts back the hooks replaced in the constructor, so that no installed hook still holds
    // lambdas capturing this object once it is gone.
    SetOwnFileFailureTeller(std::move(m_previousFailureTeller));
    SetOwnFileStepStarter(std::move(m_previousStarter));
    SetOwnFileStepRunner(std::move(m_previous));
}
