#pragma once

#include "preview_run_state.h"

#include <QtGlobal>

class IPreviewHost;
struct RenameCriteria;

// The preview run of the main window: for every selected row the new name, attributes, timestamps and
// location, stored in the row for the list to show and the rename run to take. Lives as long as the
// host's event target, which carries its requests.
class CPreviewRunner {
public:
    explicit CPreviewRunner(IPreviewHost& host) : m_host(host) {}

    void RefreshPreview();
    // Answers the recompute request; returns 1.
    int OnRecomputeNames(quintptr wParam, qintptr lParam);
    // Traces the first selected row in the next run.
    void OnDebugNewName();

    PreviewRunState& State() { return m_state; }
    const PreviewRunState& State() const { return m_state; }

private:
    void RunLocked();
    void ShowColumns(const RenameCriteria& criteria);
    void RetryWhenFree();

    IPreviewHost& m_host;
    PreviewRunState m_state;
    bool m_running = false;
    bool m_pending = false;
    bool m_retryScheduled = false;
};
