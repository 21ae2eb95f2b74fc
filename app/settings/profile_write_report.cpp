#include "app/settings/profile_write_report.h"

#include "app/settings/preferences_startup.h"
#include "app/settings/preferences_window.h"
#include "platform/profile_store.h"

#include <QList>

namespace {

// Windows live and die on the UI thread, in any order.
QList<ProfileWriteReport*>& LiveReports()
{
    static QList<ProfileWriteReport*> reports;
    return reports;
}

}  // namespace

ProfileWriteReport::ProfileWriteReport(PreferencesWindow& window, const ProfileStore& profile) : m_window(window)
{
    if (!profile.readProblem().isEmpty())
        m_told.insert(profile.filePath());
    if (LiveReports().isEmpty())
        ProfileStore::setWriteFailureHandler(&ProfileWriteReport::tellNewest);
    LiveReports().append(this);
}

ProfileWriteReport::~ProfileWriteReport()
{
    LiveReports().removeOne(this);
    if (LiveReports().isEmpty())
        ProfileStore::setWriteFailureHandler(nullptr);
}

void ProfileWriteReport::tellNewest(const QString& path, const QString& reason)
{
    if (LiveReports().isEmpty())
        return;
    ProfileWriteReport& report = *LiveReports().constLast();
    // Noted first: writes that fail while the message is up are not asked about again.
    if (report.m_told.contains(path))
        return;
    report.m_told.insert(path);
    report.m_window.ShowError(FileNotSavedMessage(path, reason));
}
