#pragma once

#include <QString>
#include <QStringList>

// The paths after "/here:" (any case, after leading blanks, double quotes removed); empty otherwise.
QString ParseHereArgument(const QString& commandLine);
// After "/f " the folder of the path that follows; otherwise the unquoted, trimmed argument itself.
QString ParseFolderArgument(const QString& commandLine);

// The list of a "/here:" argument: the paths joined by "|". So that any path comes through whole, a
// "%", "|", double quote, carriage return or line feed in a path is written as "%" and its two hex
// digits; other paths read as they always did.
QString JoinHerePaths(const QStringList& paths);
QStringList SplitHerePaths(const QString& list);
