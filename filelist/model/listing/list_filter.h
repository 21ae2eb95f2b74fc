#pragma once

#include "filelist/model/shell_pidl.h"

#include <QString>

// The listing settings the list holds; copied by value into the worker and into every folder level.
struct LISTFILTER {
    CShellPidl folder;  // the folder to list; a copy, so that the tree may drop its own meanwhile
    int rowCount = 0;  // insertion index of the next row
    bool matchCase = false;
    bool regularExpression = false;
    bool files = false;
    bool folders = false;
    bool subfolders = false;
    bool hidden = false;
    bool icons = false;
    QString mask;
    int maskLength = 0;
    int minNameLength = 0;
    int minPathLength = 0;
    int maxNameLength = 0;  // 0 or less: no limit
    int maxPathLength = 0;
    QString condition;  // trimmed
    bool conditionActive = false;  // the condition as typed was not empty
    QString compileError;
    bool extractExif = false;
    bool extractId3 = false;
    bool extractFileProperties = false;
    int rootPathLength = 0;
    bool includeSugar = false;
    bool includeDate = false;
    bool singleItem = false;
    QString singleItemPath;
};
