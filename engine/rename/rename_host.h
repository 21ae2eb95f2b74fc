#pragma once

#include "engine/rename/key_state.h"
#include "engine/rename/rename_records.h"
#include "filelist/model/listing/renamed_rows_check.h"

#include <QString>

#include <cstdint>
#include <vector>

enum class MessageIcon { None, Warning, Error };

// Answers of the error prompt (Ignore, Ignore All, Cancel).
enum class ErrorPromptAnswer { Ignore, IgnoreAll, Cancel };

// How the warning dialog before a rename was closed.
enum class WarnRenameResult { Ok, Cancel, Preview };

// One timestamp's planned change: mode 0 none, 1 current time, 2 copy from another stamp, 3 date
// taken, 4 fixed time, 5 shifted by the delta. Times and delta in seconds since 1970.
struct TimestampSetting {
    int mode = 0;
    int64_t fixedTime = 0;
    int64_t delta = 0;
    bool negative = false;
};

// What the run reads from the preferences, the criteria and the last preview, once at its start.
struct RenameSettings {
    bool overwriteTargetFiles = false;
    bool preventDuplicates = false;
    bool reverseOrder = false;
    bool allowFolderCreation = false;
    bool extractExifData = false;
    bool logActivity = false;
    bool displayWarningMessage = true;
    bool displayConfirmationMessage = true;
    bool retainAutonumber = false;

    bool copyNotMove = false;
    int autoDateMode = 0;
    int autoDateSource = 0;
    QString newLocation;
    bool subfoldersListed = false;
    bool applyAttributes = false;
    bool applyTimestamps = false;
    uint32_t attributeChanges = 0;
    TimestampSetting created, modified, accessed;

    bool anySelectedAffected = false;
    int64_t affectedCount = 0;
    bool skipScripts = false;
    bool scriptError = false;
    int64_t nextNumber = 0;
};

// The cell texts of the preview dialog, asked row by row.
using PreviewCellCallbackFn = QString (*)(QString& text, int row, int column, int queryKind, int& flag, void* context);

// The main window as the rename run and the undo see it.
class IRenameHost {
public:
    virtual ~IRenameHost() = default;

    virtual RenameSettings GetRenameSettings() = 0;
    virtual void StoreDisplayWarningMessage(bool show) = 0;
    virtual void StoreDisplayConfirmationMessage(bool show) = 0;
    // Writes the number into the Numbering start field and shows the criteria again.
    virtual void RetainNextNumber(int64_t next) = 0;

    // Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString& text, MessageIcon icon) = 0;
    virtual void ShowMessage(const QString& text, MessageIcon icon) = 0;
    virtual ErrorPromptAnswer AskErrorPrompt(const QString& text) = 0;
    virtual WarnRenameResult ShowWarnRename(const QString& text, bool& showAgain) = 0;
    virtual void ShowRenameComplete(const QString& summary, bool& showAgain) = 0;
    virtual bool RunPreviewDialog(int rowCount, PreviewCellCallbackFn callback, void* context, bool showFolders,
                                  bool locationChanges) = 0;
    // The path for the undo batch file; empty when the user cancelled.
    virtual QString AskUndoBatchPath() = 0;

    virtual void SetStatusMessage(const QString& text) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // The progress popup of the walk (ShowProgressWindow): the time mark starts at StartProgress,
    // UpdateProgress comes after every item, CloseProgress gives the window its input back.
    virtual void StartProgress() = 0;
    virtual void UpdateProgress(const QString& text) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    virtual void CloseProgress() = 0;

    // Serves pending window events; a close request made meanwhile is kept for IsCloseRequested.
    virtual void PumpMessages() = 0;
    virtual bool IsCloseRequested() = 0;
    virtual IKeyState& KeyState() = 0;

    virtual void PostCommand(int command) = 0;
    virtual void PostRecomputeNames() = 0;
    virtual void RefreshPreview() = 0;
    virtual void RefreshFileList() = 0;
    // After an undo that did nothing but rename files back within their folders, all of them: the list
    // may take the old names in place of a listing when it can tell that the folder holds nothing else.
    virtual void ShowFilesRenamedBack(std::vector<RenamedBack> /*files*/) { RefreshFileList(); }
    // Before the first rename of an undo that will call ShowFilesRenamedBack with `files` files if every one
    // comes back: the list may ready itself while the renames run. The undo may still end with RefreshFileList.
    virtual void ExpectFilesRenamedBack(size_t /*files*/) { }

    virtual RenameHistoryList& UndoList() = 0;
};

// Command numbers the run posts to the main window.
inline constexpr int kCommandPreview = 32937;
inline constexpr int kCommandRename = 32837;
