#pragma once

#include "engine/rename_criteria.h"

#include <QString>

// The Filters panel as typed: texts stay text, as the panel holds them.
struct FavouriteSelections {
    QString filter = QStringLiteral("*");
    bool filterMatchCase = false;
    bool filterUseRegex = false;
    bool files = true;
    bool folders = true;
    bool subfolders = false;
    bool hidden = false;
    QString minNameLength = QStringLiteral("0");
    QString minPathLength = QStringLiteral("0");
    QString maxNameLength = QStringLiteral("0");
    QString maxPathLength = QStringLiteral("0");
    QString condition;
};

// Everything a favourites file keeps. A default-made set-up is what a missing file loads as.
// The imported rename pairs of the criteria are never part of it.
struct FavouriteSetup {
    FavouriteSetup();

    QString storedFolder;  // the folder selected in the tree when the file was saved
    RenameCriteria criteria;
    FavouriteSelections selections;
};

// "Quillmark - " and the file name, or "Quillmark" when there is no file name.
QString FavouriteWindowTitle(const QString& favouritePath);
