#pragma once

#include <QString>
#include <QStringList>

// Every test runs with HOME and the XDG folders in a temporary folder of its own process.
QString TestHome();

// Waits for a file that another process writes, up to a limit far beyond any normal start.
bool WaitForFile(const QString& path);

// The arguments that the fake main program wrote to `path`, program path first.
QStringList RecordedArguments(const QString& path);
