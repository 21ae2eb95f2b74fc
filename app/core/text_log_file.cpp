/*
 * Keeps one append-mode file open and writes each string to it as UTF-8. OpenNew and OpenExisting
 * both close any file already open first. Writes return false while nothing is open, and a write
 * flushes only after SetFlushAfterWrite(true).
 */
#include "app/core/text_log_file.h"

#include "app/core/activity_log.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

#include <QDateTime>
#include <QLocale>

CTextLogFile::CTextLogFile() = default;

CTextLogFile::~CTextLogFile()
{
    Close();
}

bool CTextLogFile::OpenNew(const QString& path)
{
    Close();
    // Emptied by replacing it, so that nothing planted under the name is written through.
    return SaveFileWhole(path, QByteArray()).ok() && OpenExisting(path);
}

bool CTextLogFile::OpenExisting(const QString& path)
{
    Close();
    if (!QFile::exists(path))
        return false;
    const int fd = OpenRegularFileForAppend(path, nullptr);
    // AutoCloseHandle hands fd over to m_file, so Close also closes the descriptor.
    return fd >= 0 && m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
}

void CTextLogFile::Close()
{
    m_file.close();
}

bool CTextLogFile::WriteTimedLine(const QString& text)
{
    return WriteLine(CActivityLog::FormatTime(QDateTime::currentDateTimeUtc(), QLocale()) + QStringLiteral(" - ")
                     + text);
}

bool CTextLogFile::WriteText(const QString& text)
{
    if (!m_file.isOpen())
        return false;
    const QByteArray bytes = text.toUtf8();
    // Only a write that takes every byte counts as success.
    const bool written = m_file.write(bytes) == bytes.size();
    if (m_flushAfterWrite)
        m_file.flush();
    return written;
}

bool CTextLogFile::WriteLine(const QString& text)
{
    return WriteText(text + u'\n');
}
