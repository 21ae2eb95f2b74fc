#pragma once

#include <QString>
#include <QStringList>

// The longest command line the main program is started with, in UTF-16 characters.
inline constexpr qsizetype kMaxCommandLineLength = 32668;

// "/here:" followed by the paths joined by "|".
QString HereArgument(const QStringList& paths);

// The main program "quillmark" in the folder of `modulePath`; the folder alone when the name
// would make the path too long for the system, nothing when the module path has no folder.
QString MainProgramPath(const QString& modulePath);

// The command line as a text, for its length: the quoted program path, a blank, the extra
// text, the quoted argument.
QString MainProgramCommandLine(const QString& programPath, const QString& extraText, const QString& argument);

// Starts the program with the extra text (when there is one) and the argument as argv
// elements, without waiting for it. Tells the user and returns false when the command line is
// too long or the program cannot be started.
bool StartMainProgram(const QString& programPath, const QString& extraText, const QString& argument);
