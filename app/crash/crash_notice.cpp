/*
 * Finds the crash note in the data folder and hands its report path to the next start, once.
 */
#include "app/crash/crash_notice.h"

#include "platform/app_paths.h"
#include "platform/file_read.h"
#include "platform/name_bytes.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A report path is one line; anything longer is not a note of ours.
constexpr qint64 kMaxNoteSize = 8192;

}  // namespace

QString CrashNoticePath()
{
    const QString folder = AppPaths::dataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/last_crash");
}

QString TakeLastCrashReport()
{
    const QString notePath = CrashNoticePath();
    if (notePath.isEmpty())
        return QString();
    const FileReadResult note = ReadRegularFile(notePath, kMaxNoteSize);
    if (note.status == FileReadResult::Status::Missing)
        return QString();
    // The note is removed before its content is checked, so a note that names no report is not
    // read again at the next start. trimmed drops the newline the crash handler writes after the
    // path.
    QFile::remove(notePath);
    const QString report = NameText(note.bytes.trimmed());
    return !report.isEmpty() && QFileInfo(report).isFile() ? report : QString();
}
