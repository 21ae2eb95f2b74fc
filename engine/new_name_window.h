#pragma once

#include <QString>

// What the new-name pipeline asks of the main window while it computes names: the script stage's retry
// prompt and the message box of the debug trace. Tests fake it.
class INewNameWindow {
public:
    enum class ScriptRetryAnswer { Yes, No, Cancel };

    virtual ~INewNameWindow() = default;
    // Question icon, buttons Yes, No and Cancel, the application's name as title.
    virtual ScriptRetryAnswer AskScriptRetry(const QString& text) = 0;
    // Information icon.
    virtual void ShowDebugTrace(const QString& title, const QString& text) = 0;
};
