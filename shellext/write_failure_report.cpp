/*
 * Reports stack. Each constructor makes itself current and installs NotSaved as the profile
 * store's failure handler, and the destructor restores both, so reports must end in the reverse
 * order of their creation. Tell shows a given path once per current report; with no report open,
 * every message is shown.
 */
#include "shellext/write_failure_report.h"

#include "shellext/message_box.h"

#include <utility>

namespace {

// Registration runs on one thread; the report open around it is the innermost one.
WriteFailureReport* g_current = nullptr;

}  // namespace

WriteFailureReport::WriteFailureReport()
    : m_outer(std::exchange(g_current, this)),
      m_outerHandler(ProfileStore::setWriteFailureHandler(&WriteFailureReport::NotSaved))
{
}

WriteFailureReport::~WriteFailureReport()
{
    ProfileStore::setWriteFailureHandler(std::move(m_outerHandler));
    g_current = m_outer;
}

void WriteFailureReport::NotSaved(const QString& path, const QString& reason)
{
    Tell(path, QStringLiteral("File ") + path + QStringLiteral(" could not be saved. ") + reason);
}

void WriteFailureReport::NotOpened(const QString& path, const QString& reason)
{
    Tell(path, QStringLiteral("File ") + path + QStringLiteral(" could not be opened. ") + reason);
}

void WriteFailureReport::Tell(const QString& path, const QString& message)
{
    if (g_current) {
        if (g_current->m_told.contains(path))
            return;
        g_current->m_told.insert(path);
    }
    MessageBoxW(message, QStringLiteral("Quillmark"));
}
