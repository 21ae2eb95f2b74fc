#pragma once

#include <QString>

// What the list's commands need of the main window; tests fake it.
class IListCommandHost {
public:
    virtual ~IListCommandHost() = default;
    virtual bool IsListingBusy() const = 0;
    virtual void SetStatusMessage(const QString& text) = 0;
    virtual void UpdateItemCounts() = 0;
    // OK/Cancel question with an information icon; true for OK.
    virtual bool ConfirmRemoveFromList(const QString& text) = 0;
    virtual bool IsEscapePressed() = 0;
    virtual void WaitForEscapeRelease() = 0;
    // Queues select all, a recompute of the new names and show-only-affected again, in that order.
    virtual void PostSelectAllRecomputeAndShowAffected() = 0;
};
