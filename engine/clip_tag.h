#pragma once

#include <QString>

// Every "<clip>" replaced by the clipboard text, in one pass: a clipboard text holding "<clip>" goes in as
// it is. The clipboard is read once per run on the UI thread; its text is passed in.
void ReplaceClipTag(QString& text, const QString& clipboardText);
