#pragma once

#include <QString>

// The text after the last "/" of a path.
QString GetPathTitle(const QString& path);
// Shortens a path to at most maxLength characters for display: "/home/.../Projects/file.txt"
// keeps the first folder and as many of the last folders as fit; when not even that fits, the
// file name alone; when the name itself is too long, the name alone if allowed, else the path
// unchanged. Never makes the text longer.
void ShortenPath(QString& path, int maxLength, bool allowNameOnly);
// The text without everything from "<" to the next ">"; an unclosed "<" stays.
QString StripHtmlTags(const QString& text);

// Drive (empty, or "//server/share" for a network path), folder, name and extension of a path.
// With folderOnly the folder is everything after the drive and its "/" and the name is empty;
// otherwise the folder is the text between the drive and the last "/", the name the last
// component without its extension, and the extension the text after the last "." of the name.
void SplitPathParts(bool folderOnly, const QString& path, QString& drive, QString& folder, QString& name,
                    QString& extension);
