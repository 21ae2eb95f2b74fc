#include "tests/engine/rename/fake_rename_host.h"

bool FakeKeyState::IsKeyDown(CancelKey key)
{
    // Each true answer uses up one held poll, so a count of 3 answers true three times, then
    // false.
    if (key != CancelKey::Escape || escapeHeldForPolls <= 0)
        return false;
    --escapeHeldForPolls;
    return true;
}

bool FakeKeyState::TakeKeyPress(CancelKey key)
{
    if (key != CancelKey::Escape)
        return false;
    // Polls are counted from 1, so escapePressAtPoll 2 makes the second call report a press.
    if (++pressPolls == escapePressAtPoll)
        escapePressed = true;
    const bool pressed = escapePressed;
    // A press is taken once: a later call reports none unless another is set.
    escapePressed = false;
    return pressed;
}

bool FakeRenameHost::AskYesNo(const QString& text, MessageIcon)
{
    questions.push_back(text);
    if (yesNoAnswers.empty())
        return true;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

ErrorPromptAnswer FakeRenameHost::AskErrorPrompt(const QString& text)
{
    prompts.push_back(text);
    if (onPrompt)
        onPrompt();
    if (promptAnswers.empty())
        return ErrorPromptAnswer::Ignore;
    const ErrorPromptAnswer answer = promptAnswers.front();
    promptAnswers.pop_front();
    return answer;
}

WarnRenameResult FakeRenameHost::ShowWarnRename(const QString& text, bool&)
{
    warnTexts.push_back(text);
    return warnResult;
}

bool FakeRenameHost::RunPreviewDialog(int rowCount, PreviewCellCallbackFn callback, void* context, bool, bool)
{
    previewRows = rowCount;
    previewCells.clear();
    for (int row = 0; row < rowCount; ++row) {
        QStringList cells;
        // Columns 0 to 4 of each row are asked of the callback, and its returned text is kept.
        for (int column = 0; column < 5; ++column) {
            QString text;
            int flag = 0;
            cells.push_back(callback(text, row, column, 0, flag, context));
        }
        previewCells.push_back(cells);
    }
    return previewDialogResult;
}

void FakeRenameHost::PumpMessages()
{
    ++pumps;
    if (onPump)
        onPump();
}
