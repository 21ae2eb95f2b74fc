#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for before any window exists.
struct StartRequest {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    QString commandLine;  // Run: the text handed to the instance check and the main window
    QString message;  // Help, Version: for standard output; Error: for standard error
};

// `arguments` without the program path; `legacyText` is the same command line joined as the shell
// extension's "/here:" form and the reset option expect it. Plain paths, relative to `currentFolder`,
// become one "/here:" list; a lone favourites file (".qmk") is passed on by itself.
StartRequest ParseStartArguments(const QStringList& arguments, const QString& legacyText, const QString& currentFolder);

// The arguments of a start whose command line is `commandLine` again: a "/here:" list as it is, else its one path.
QStringList StartArgumentsFor(const QString& commandLine);
