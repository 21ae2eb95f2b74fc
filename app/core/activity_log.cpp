#include "app/core/activity_log.h"

#include "app/core/user_folders.h"
#include "platform/file_read.h"
#include "platform/name_bytes.h"

#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace {

constexpr qsizetype kBufferLimit = 64 * 1024;

// A file name holding a line break must not be able to forge a line of its own.
QString escapeLineBreaks(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\r', QStringLiteral("\\r"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    return escaped;
}

QString timeFormatWithSeconds(const QLocale& locale)
{
    // The long time format carries seconds but also the zone ("t"), which a UTC log does not need.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.replace(zone, QStringLiteral(" "));
    return format.trimmed();
}

}  // namespace

CActivityLog::CActivityLog() : m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

CActivityLog::~CActivityLog()
{
    Close();
}

bool CActivityLog::Open(const QString& path)
{
    Close();
    const QString target = path.isEmpty() ? GetDefaultLogPath() : path;
    QString reason;
    m_fd = OpenRegularFileForAppend(target, &reason);
    m_error =
        IsOpen() ? QString() : QStringLiteral("File ") + target + QStringLiteral(" could not be opened. ") + reason;
    return IsOpen();
}

QString CActivityLog::FormatTime(const QDateTime& utc, const QLocale& locale)
{
    const QDateTime time = utc.toUTC();
    QString date = locale.toString(time.date(), QLocale::ShortFormat);
    const QTime clock(time.time().hour(), time.time().minute(), time.time().second());
    if (clock == QTime(0, 0))
        return date;
    return date + u' ' + locale.toString(clock, timeFormatWithSeconds(locale));
}

void CActivityLog::WriteLine(const QString& text)
{
    if (IsOpen())
        Append(FormatTime(m_clock(), m_locale) + QStringLiteral(" - ") + text);
}

void CActivityLog::WriteRawLine(const QString& text)
{
    if (IsOpen())
        Append(text);
}

void CActivityLog::SetFlushAfterWrite(bool flush)
{
    m_flushAfterWrite = flush;
    if (flush)
        WriteBuffer();
}

void CActivityLog::Close()
{
    if (!IsOpen())
        return;
    WriteBuffer();
    ::close(m_fd);
    m_fd = -1;
}

void CActivityLog::Append(const QString& line)
{
    m_buffer += (escapeLineBreaks(line) + u'\n').toUtf8();
    if (m_flushAfterWrite || m_buffer.size() >= kBufferLimit)
        WriteBuffer();
}

void CActivityLog::WriteBuffer()
{
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;  // a full disk loses the line; the run goes on, as with any log
        data += written;
        left -= written;
    }
    m_buffer.clear();
}

QString GetDefaultLogPath()
{
    return GetUserDataFolder() + QStringLiteral("Quillmark.log");
}
