#pragma once

#include "preview_run_state.h"

#include "filelist/model/row_facts_reader.h"

#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <memory>
#include <optional>

class IPreviewHost;
class QDeadlineTimer;
struct RenameCriteria;

// The preview run of the main window: for every selected row the new name, attributes, timestamps and
// location, stored in the row for the list to show and the rename run to take. Lives as long as the
// host's event target, which carries its requests.
//
// A request from the event queue runs in short steps between events, so that typing and painting go on
// while many rows are computed; the rows in view come first when their numbers do not depend on the rows
// before them. A new request starts the run over. A direct call runs everything at once.
class CPreviewRunner {
public:
    explicit CPreviewRunner(IPreviewHost& host);
    ~CPreviewRunner();

    // The whole run now, for callers that read the rows right afterwards.
    void RefreshPreview();
    // A run in steps, through the event queue; `statusAtEnd` replaces the status line the run leaves, unless
    // a later request starts the run over.
    void RequestRun(const QString& statusAtEnd);
    // Answers the recompute request; returns 1.
    int OnRecomputeNames(quintptr wParam, qintptr lParam);
    // Traces the first selected row in the next run.
    void OnDebugNewName();

    // A run in steps is under way.
    bool IsRunning() const { return m_run != nullptr; }
    // Completes a run in steps now, so that its rows and counters are whole.
    void FinishRun();
    // Drops a run in steps where it stands; its counters are not taken over.
    void AbandonRun();

    PreviewRunState& State() { return m_state; }
    const PreviewRunState& State() const { return m_state; }

private:
    struct Run;

    bool StartRun();
    bool PlansNothing(const Run& run) const;
    void Step(const QDeadlineTimer& deadline);
    bool RunRows(Run& run, const QDeadlineTimer& deadline);
    enum class Wait { Ready, Waiting, Cancelled };
    Wait AwaitRowFacts(Run& run, const QDeadlineTimer& deadline);
    Wait AwaitDigests(Run& run, int row, const QDeadlineTimer& deadline);
    // Where RunRows stops at a wait: nowhere when ready, at the step's end (false) while waiting, at the run's end
    // (true) once cancelled.
    std::optional<bool> StopAt(Wait wait);
    void ReadDigestsAhead(int row);
    void CancelSelection();
    void PreviewVisibleRows(Run& run);
    void ProcessRow(Run& run, int row);
    QString ComputeRow(Run& run, int row, qint64 number, QString& location);
    void StoreRow(Run& run, int row, const QString& newName, const QString& location);
    bool IsEscapePressed();
    void EndRun();
    void ShowColumns(const RenameCriteria& criteria);
    void WatchListChanges();
    void RetryWhenFree();

    IPreviewHost& m_host;
    PreviewRunState m_state;
    std::unique_ptr<Run> m_run;
    QTimer m_stepTimer;
    bool m_watchingList = false;
    bool m_running = false;
    bool m_pending = false;
    bool m_retryScheduled = false;
    // Reads the rows' facts aside for the runs that use them; a run's read ends with it.
    RowFactsReader m_factsReader;
    // What the next run to start shows in the status line at its end, when anything.
    QString m_statusAtNextEnd;
    // A script that asked for digests without naming them in its text; its runs read them aside first.
    QString m_scriptAskingDigests;
};
