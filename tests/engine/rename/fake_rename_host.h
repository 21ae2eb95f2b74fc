#pragma once

#include "engine/rename/rename_host.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <unistd.h>

// Key state that a test scripts: a key may be held for a number of polls, and a press may arrive
// after a number of walked items.
class FakeKeyState : public IKeyState {
public:
    bool IsKeyDown(CancelKey key) override;
    bool TakeKeyPress(CancelKey key) override;
    void WaitBriefly() override { ++waits; }
    std::chrono::milliseconds LongestReleaseWait() const override { return longestReleaseWait; }

    int escapeHeldForPolls = 0;  // IsKeyDown(Escape) answers true this many times
    bool escapePressed = false;
    int escapePressAtPoll = -1;  // the press arrives for that TakeKeyPress(Escape), counted from 1
    int pressPolls = 0;
    int waits = 0;
    std::chrono::milliseconds longestReleaseWait = IKeyState::LongestReleaseWait();
};

// The main window, scripted: answers come from queues (Yes and Ignore when they run dry), and
// everything shown is recorded.
class FakeRenameHost : public IRenameHost {
public:
    RenameSettings settings;
    RenameHistoryList undoList;
    FakeKeyState keys;

    std::deque<bool> yesNoAnswers;
    std::deque<ErrorPromptAnswer> promptAnswers;
    WarnRenameResult warnResult = WarnRenameResult::Ok;
    bool previewDialogResult = false;
    QString undoBatchPath;
    std::function<void()> onPump;
    std::function<void()> onPrompt;  // called as an error prompt opens, before it is answered

    QStringList questions, messages, prompts, statuses, warnTexts, completions;
    QList<int> postedCommands;
    int pumps = 0;
    int progressStarts = 0, progressUpdates = 0, progressCloses = 0;
    QStringList progressTexts;
    int previewRefreshes = 0;
    int listRefreshes = 0;
    std::vector<RenamedBack> renamedBack;
    // Whether an undo said it would tell the files, and whether the last of them was still to rename then.
    bool filesExpected = false;
    bool filesExpectedBeforeRenames = false;
    QByteArray lastRenamedPath;
    int recomputeRequests = 0;
    int64_t retainedNumber = -1;
    bool closeRequested = false;
    // What the preview dialog asked: row count and the cells of every row.
    int previewRows = -1;
    QList<QStringList> previewCells;

    RenameSettings GetRenameSettings() override { return settings; }
    void StoreDisplayWarningMessage(bool show) override { settings.displayWarningMessage = show; }
    void StoreDisplayConfirmationMessage(bool show) override { settings.displayConfirmationMessage = show; }
    void RetainNextNumber(int64_t next) override { retainedNumber = next; }
    bool AskYesNo(const QString& text, MessageIcon icon) override;
    void ShowMessage(const QString& text, MessageIcon) override { messages.push_back(text); }
    ErrorPromptAnswer AskErrorPrompt(const QString& text) override;
    WarnRenameResult ShowWarnRename(const QString& text, bool&) override;
    void ShowRenameComplete(const QString& summary, bool&) override { completions.push_back(summary); }
    bool RunPreviewDialog(int rowCount, PreviewCellCallbackFn callback, void* context, bool, bool) override;
    QString AskUndoBatchPath() override { return undoBatchPath; }
    void SetStatusMessage(const QString& text) override { statuses.push_back(text); }
    void SetWaitCursor(bool) override { }
    void StartProgress() override { ++progressStarts; }
    void UpdateProgress(const QString&) override { ++progressUpdates; }
    void SetProgressText(const QString& text) override { progressTexts.push_back(text); }
    void CloseProgress() override { ++progressCloses; }
    void PumpMessages() override;
    bool IsCloseRequested() override { return closeRequested; }
    IKeyState& KeyState() override { return keys; }
    void PostCommand(int command) override { postedCommands.push_back(command); }
    void PostRecomputeNames() override { ++recomputeRequests; }
    void RefreshPreview() override { ++previewRefreshes; }
    void RefreshFileList() override { ++listRefreshes; }
    void ShowFilesRenamedBack(std::vector<RenamedBack> files) override { renamedBack = std::move(files); }
    void ExpectFilesRenamedBack(size_t files) override
    {
        filesExpected = files > 0;
        filesExpectedBeforeRenames = ::access(lastRenamedPath.constData(), F_OK) == 0;
    }
    RenameHistoryList& UndoList() override { return undoList; }

    QString LastStatus() const { return statuses.isEmpty() ? QString() : statuses.back(); }
};
