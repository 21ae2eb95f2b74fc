#pragma once

#include <QString>

// The window that a listing reports to; tests fake it. Every call comes on the list's thread.
class IListingOwner {
public:
    virtual ~IListingOwner() = default;
    // A folder level started, or another 500 rows of a level were found.
    virtual void OnScanProgress() = 0;
    // A threaded listing ended, also after a cancel; its rows are in the list.
    virtual void OnScanFinished() = 0;
    // A listing of dropped items ended, also after a cancel; its rows are in the list.
    virtual void OnDropListed() { }
    // A message box with the program's name as title.
    virtual void ShowListingMessage(const QString& text) = 0;
};
