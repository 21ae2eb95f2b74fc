#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The tokens of a script, for reading its statement structure without running it. Only the plain part of the
// language is read: a text with a template literal, an escape or an unusual character outside strings, HTML
// comments, or a slash whose meaning depends on more than the token before it gives no tokens at all.
struct ScriptToken {
    enum class Kind { Identifier, Number, String, Regex, Punctuator };
    Kind kind;
    qsizetype start;
    qsizetype end;
    bool newlineBefore;  // a line ends between this token and the one before
};

std::optional<std::vector<ScriptToken>> ReadScriptTokens(const QString& script);
