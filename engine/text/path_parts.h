#pragma once

#include <QString>

// Name and path pieces. Paths use "/"; every search is for the last occurrence.

// From the last "." to the end, dot included; empty without a dot.
QString GetExtension(const QString& name);
// Text before the last "."; the whole name without a dot.
QString GetNameWithoutExtension(const QString& name);
// Text before the last "/"; empty without one.
QString GetFolderPart(const QString& path);
// Text after the last "/"; empty without one.
QString GetFileNamePart(const QString& path);
// Text after the last "/"; the whole text without one.
QString GetLastPathComponent(const QString& path);
// The folder holding the path; "/" is its own parent and a trailing "/" is cut.
QString GetParentFolder(const QString& path);
// The last `levels` folder names of the path, joined by the separator, in path order.
QString KeepLastFolderLevels(const QString& folder, const QString& separator, int levels);
