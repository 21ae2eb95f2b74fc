#pragma once

#include "engine/rename/rename_host.h"

// Marks a run as under way for its lifetime.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

// Shows the wait cursor for its lifetime.
class WaitCursorScope {
public:
    explicit WaitCursorScope(IRenameHost& host) : m_host(host) { m_host.SetWaitCursor(true); }
    ~WaitCursorScope() { m_host.SetWaitCursor(false); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    IRenameHost& m_host;
};
