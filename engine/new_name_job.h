#pragma once

#include "engine/regex_text.h"
#include "engine/text/ole_date_time.h"

#include <QString>
#include <QStringList>

#include <memory>

class CShellListModel;
class INewNameWindow;
class ITagValueSource;
struct PreparedRegex;
struct PreparedRenameScript;
struct PreparedReplaceList;

// The work record of one preview run: prepared once per run (PrepareNewNameJob), then updated for every
// row before ComputeNewName. Never shared between runs or threads.
struct NewNameJob {
    NewNameJob();
    ~NewNameJob();
    NewNameJob(const NewNameJob&) = delete;
    NewNameJob& operator=(const NewNameJob&) = delete;

    // Row: set before each ComputeNewName.
    QString name;  // the row's current name, extension included
    qint64 autoDateValue = 0;  // Auto Date source of the row, seconds since 1970, 0 none
    OleDateTime itemDate;  // the row's Item Date when that is the Auto Date source
    QString numberText;  // the row's Numbering value, formatted
    QString folder;  // full path of the row's folder
    quint32 isFolder = 0;  // 0x10 for a folder, else 0
    int row = 0;
    QString subfolder;  // the row's folder relative to the listed root
    int counter = 0;  // 1 for the first processed row, 2 for the second, ...

    // Run: preferences and the clipboard, read once by the caller on the UI thread.
    bool ignoreFolderExtensions = true;
    bool ignoreFileExtensions = false;
    bool extractExif = false;  // "Extract Exif Data", "Extract ID3 Data", "Extract Windows File Properties"
    bool extractId3 = false;
    bool extractFileProperties = false;
    bool includeSugar = false;  // "Include sugar.js", "Include date.js"
    bool includeDate = false;
    QString clipboardText;

    // Run: where the later stages read rows and file values, and the window they report to.
    const CShellListModel* list = nullptr;  // without a list, tags and placeholders find no row values
    ITagValueSource* tagValues = nullptr;  // null: the metadata readers
    INewNameWindow* window = nullptr;  // without a window a script failure keeps the name unasked

    // The main window's run state: the caller copies it in before the rows and back out after them.
    bool skipScripts = false;  // set when the user cancels the script's retry prompt
    bool scriptErrorFlag = false;  // set on any script failure; the rename run refuses to start
    int debugRow = -1;  // the row to trace; back to -1 once it has been traced

    // Run: prepared from the criteria. Preparing never writes back into the criteria, so the texts
    // changed for the run (position keyword cut, "<clip>" expanded, trimmed) live here.
    QString regexReplacement;
    bool regexInvalid = false;  // an expression failed to compile or a "(?X)" piece was empty
    std::unique_ptr<PreparedRegex> regex;
    QString replaceSearch;
    QString replaceWith;
    ReplacePosition replacePosition = ReplacePosition::Every;
    std::unique_ptr<PreparedReplaceList> replaceList;  // when the search text holds a "|" list that compiled
    QStringList removeWords;
    QStringList caseExceptions;
    std::unique_ptr<PreparedRenameScript> script;  // when the script stage is on
    QString scriptError;  // why the script cannot run (compile error, no engine); reported for every row
};
