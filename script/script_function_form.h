#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A script made into the body of a function that does for an item what a run of the script does, once one run
// of the script itself has made its globals: its top-level `var` statements assign those globals instead of
// declaring locals, its top-level function declarations are left out (the functions that run made stay), and
// it returns the value of its last statement, which is an expression. V8 optimises such a function; it never
// optimises a script's own top level, which it runs afresh for every item.
//
// It holds only when the two texts below compile, as a script and as an expression: that is what makes the
// expression the script's last statement and its value the completion value. Lines and columns of the body
// are the script's, but for the last statement's first line, where the columns from that statement's start
// on are kReturnShift to the right.
struct ScriptFunctionForm {
    QString body;
    QString statementsBefore;  // the script before its last statement
    QString lastExpression;  // the last statement, without its semicolon
    int lastLine = 1;  // where the last statement starts, counted from 1 ...
    int lastColumn = 0;  // ... and from 0, in UTF-16 units
    QStringList variables;  // the names of the top-level `var` statements
    QStringList functions;  // the names of the top-level function declarations, each used only as a call
};

constexpr int kReturnShift = 8;  // "return ("

// The forms to try, with the latest possible start of the last statement first; none for a script whose
// meaning in a function might differ from its meaning as a script (eval, with, let, const, class, async,
// arguments outside a function, a stack trace read, a function declared within a block, and what the token
// reader leaves).
std::vector<ScriptFunctionForm> MakeScriptFunctionForms(const QString& script);
