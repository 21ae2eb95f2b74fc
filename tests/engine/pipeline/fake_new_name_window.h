#pragma once

#include "engine/new_name_window.h"

#include <QList>
#include <QStringList>

// Answers the retry prompt from a list (No once the list is used up) and keeps what was shown.
class FakeNewNameWindow : public INewNameWindow {
public:
    ScriptRetryAnswer AskScriptRetry(const QString& text) override
    {
        questions.append(text);
        return answers.isEmpty() ? ScriptRetryAnswer::No : answers.takeFirst();
    }
    void ShowDebugTrace(const QString& title, const QString& text) override
    {
        traceTitles.append(title);
        traces.append(text);
    }

    QList<ScriptRetryAnswer> answers;
    QStringList questions;
    QStringList traceTitles;
    QStringList traces;
};
