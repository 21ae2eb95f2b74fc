#pragma once

#include "engine/new_name_job.h"
#include "engine/preview/preview_host.h"
#include "engine/preview/preview_runner.h"
#include "engine/preview/recompute_request.h"
#include "engine/rename/key_state.h"
#include "engine/rename_criteria.h"
#include "filelist/model/shell_list_model.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

// Escape is down while `escapeDown` says so, until a loop waits for its release.
class FakeKeyState : public IKeyState {
public:
    bool IsKeyDown(CancelKey key) override;
    bool TakeKeyPress(CancelKey) override { return false; }
    void WaitBriefly() override { released = true; }

    std::function<bool()> escapeDown;
    bool released = false;
};

// The main window's side of the preview: a list of rows, the criteria and what the run shows.
class FakePreviewHost : public QObject, public IPreviewHost {
public:
    FakePreviewHost();

    CShellListModel& List() override { return list; }
    bool IsListingInProgress() override { return listing; }
    const RenameCriteria& SaveCriteria() override;
    bool IsSubfolderListingOn() override { return subfolderListing; }
    void SetJobOptions(NewNameJob&) override { }
    void ShowColumn(int column, bool show) override { columns[column] = show; }
    void SetStatusMessage(const QString& text) override { statusMessages.push_back(text); }
    void UpdateItemCounts() override { ++itemCountUpdates; }
    void SetWaitCursor(bool) override { }
    void ShowExclamation(const QString& text) override { messages.push_back(text); }
    IKeyState& KeyState() override { return keys; }
    QObject* EventTarget() override { return this; }
    std::pair<int, int> VisibleRows() override { return visibleRows; }

    // Rows named as given, in subfolders when the entry holds "/"; all selected.
    void AddSelectedRows(const QStringList& paths);
    QStringList NewNames() const;

    CPreviewRunner runner {*this};
    CShellListModel list;
    RenameCriteria criteria;
    FakeKeyState keys;
    bool listing = false;
    bool subfolderListing = false;
    std::pair<int, int> visibleRows {0, -1};  // none
    int runs = 0;  // criteria pulled, once per run that got the list
    std::function<void()> duringRun;  // called while a run pulls the criteria
    std::map<int, bool> columns;
    QStringList statusMessages;
    QStringList messages;
    int itemCountUpdates = 0;

protected:
    bool event(QEvent* event) override;
};

// Numbering after the name, no separator.
RenameCriteria SuffixNumbering(const QString& start = QStringLiteral("1"));
