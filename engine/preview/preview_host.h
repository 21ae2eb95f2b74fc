#pragma once

#include <QString>

#include <utility>

class CShellListModel;
class IKeyState;
class QObject;
struct NewNameJob;
struct RenameCriteria;

// The main window as the preview run sees it; tests fake it.
class IPreviewHost {
public:
    virtual ~IPreviewHost() = default;

    virtual CShellListModel& List() = 0;
    // The listing worker is filling the list.
    virtual bool IsListingInProgress() = 0;
    // The criteria as the panels hold them now (data exchange in the save direction).
    virtual const RenameCriteria& SaveCriteria() = 0;
    // The Filters panel lists subfolders.
    virtual bool IsSubfolderListingOn() = 0;
    // Run options of the job that the window owns: preferences, the clipboard text read once, the list,
    // the tag value source and the window that script prompts and traces go to.
    virtual void SetJobOptions(NewNameJob& job) = 0;

    virtual void ShowColumn(int column, bool show) = 0;
    virtual void SetStatusMessage(const QString& text) = 0;
    virtual void UpdateItemCounts() = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // A message box with the program's name as title and the exclamation icon.
    virtual void ShowExclamation(const QString& text) = 0;
    virtual IKeyState& KeyState() = 0;
    // Where recompute requests are posted.
    virtual QObject* EventTarget() = 0;
    // The first and last row the list shows now; last below first when it shows none.
    virtual std::pair<int, int> VisibleRows() { return {0, -1}; }
};
