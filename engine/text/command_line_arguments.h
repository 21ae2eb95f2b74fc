#pragma once

#include <QString>

// The paths after "/here:" (any case, after leading blanks, double quotes removed); empty otherwise.
QString ParseHereArgument(const QString& commandLine);
// After "/f " the folder of the path that follows; otherwise the unquoted, trimmed argument itself.
QString ParseFolderArgument(const QString& commandLine);
