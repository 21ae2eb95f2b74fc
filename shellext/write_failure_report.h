#pragma once

#include "platform/profile_store.h"

#include <QSet>
#include <QString>

// Tells the user of a file that registration could not write or read, with its path and the
// reason, once per file while a report is open; the shell host prints it and ends with a failure.
// A report opened around registering or unregistering also takes the registry's failed writes.
class WriteFailureReport {
public:
    WriteFailureReport();
    ~WriteFailureReport();
    WriteFailureReport(const WriteFailureReport&) = delete;
    WriteFailureReport& operator=(const WriteFailureReport&) = delete;

    static void NotSaved(const QString& path, const QString& reason);
    static void NotOpened(const QString& path, const QString& reason);

private:
    static void Tell(const QString& path, const QString& message);

    QSet<QString> m_told;
    WriteFailureReport* m_outer;
    ProfileStore::WriteFailureHandler m_outerHandler;
};
