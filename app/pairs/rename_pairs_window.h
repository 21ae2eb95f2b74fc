#pragma once

#include "engine/imported_rename_pairs.h"

#include <QString>

#include <functional>
#include <optional>

// What the rename-pairs import asks of the main window.
class RenamePairsWindow {
public:
    virtual ~RenamePairsWindow() = default;

    // The open-file dialog for a pairs file, starting at `initialFile`; nothing when cancelled.
    virtual std::optional<QString> ChooseRenamePairsFile(const QString& initialFile) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void ShowError(const QString& message) = 0;
    // Shows the label of imported pairs while there are any, hides it otherwise.
    virtual void UpdatePairsImportedLabel() = 0;
    // Asks for the preview in steps between events, as typing does; `statusAtEnd`, when given, shows in the
    // status line once that preview has run.
    virtual void PreviewInSteps(const QString& statusAtEnd) = 0;
    // Runs the read of the chosen file where a share that stopped answering cannot hold the window, as the folder
    // the person opened is read; false when the person gave the wait up.
    virtual bool WaitForPairsFile(const std::function<void()>& step) = 0;
    // Lets go of pairs no longer wanted without holding the window while they are freed.
    virtual void DisposePairsAside(ImportedRenamePairs pairs) = 0;
};
