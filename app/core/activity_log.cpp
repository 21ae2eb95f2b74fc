#include "app/core/activity_log.h"

#include "app/core/user_folders.h"
#include "platform/file_read.h"
#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"
#include "platform/own_file_steps.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype kBufferLimit = 64 * 1024;
// A step started for a run's lines waits a moment for the next ones before it ends, so a run does not start a
// helper for each line. It ends after the longest time in any case, well within the time after which the window
// takes a step that has not ended for one whose disk or share does not answer.
constexpr auto kNextLinesWait = std::chrono::milliseconds(2);
constexpr auto kLongestStep = std::chrono::milliseconds(100);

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

// 0, or why the bytes could not all be written.
int WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;  // the run goes on: the log is told once and its lines lost
        data += written;
        size -= written;
    }
    return 0;
}

// A kill ends a write between two of the file's pages, never within one: whole lines are written a page's room at
// a time, so that a kill can cut only a line that spans two pages itself.
int WriteWhole(int fd, const QByteArray& lines)
{
    constexpr qsizetype kPage = 4096;
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return errno;
    qsizetype end = info.st_size;  // where appends land, unless another instance appends meanwhile
    for (qsizetype at = 0; at < lines.size();) {
        const qsizetype room = kPage - end % kPage;
        qsizetype last = lines.lastIndexOf('\n', std::min(at + room, lines.size()) - 1);
        if (last < at)
            last = lines.indexOf('\n', at);
        const qsizetype size = (last < 0 ? lines.size() : last + 1) - at;
        if (const int error = WriteAll(fd, lines.constData() + at, size); error != 0)
            return error;
        at += size;
        end += size;
    }
    return 0;
}

}  // namespace

// One log file as the runs of this process write to it. Only one step at a time opens, writes or closes it;
// the runs hand it lines meanwhile and never wait for it.
struct ActivityLogFile {
    explicit ActivityLogFile(QString name) : name(std::move(name)) { }

    // The path asked for, or where the default log is expected: how the file is named while it does not answer.
    const QString name;
    std::mutex mutex;
    // The path of the last open asked for, empty for the default one.
    QString asked;
    // The file that was opened, as named to the user when its writes fail.
    QString opened;
    bool openAsked = false;
    int fd = -1;
    QString openError;
    QByteArray unwritten;
    // Logs open on it: the file is closed once none is left and everything is written.
    int users = 0;
    // A step asked for and not yet begun, and one at work: more lines are left to it.
    bool stepAsked = false;
    bool stepRunning = false;
    bool writingLines = false;
    std::condition_variable moreToDo;

    bool HasWork() const
    {
        return (openAsked && fd < 0) || (!unwritten.isEmpty() && fd >= 0) || (users == 0 && fd >= 0 && !openAsked);
    }
};

namespace {

// Does what the file's logs asked, until nothing is left; a step that finds another running leaves it to that one.
// One that `waitsForMore` gives the open logs a moment for more lines before it ends.
void CatchUp(ActivityLogFile& file, bool waitsForMore)
{
    const auto end = std::chrono::steady_clock::now() + kLongestStep;
    std::unique_lock lock(file.mutex);
    file.stepAsked = false;
    if (file.stepRunning)
        return;
    file.stepRunning = true;
    for (;;) {
        if (file.openAsked && file.fd < 0) {
            file.openAsked = false;
            const QString asked = file.asked;
            lock.unlock();
            const QString target = asked.isEmpty() ? GetDefaultLogPath() : asked;
            QString reason;
            const int fd = OpenRegularFileForAppend(target, &reason);
            lock.lock();
            file.fd = fd;
            file.opened = target;
            file.openError = fd >= 0
                                 ? QString()
                                 : QStringLiteral("File ") + target + QStringLiteral(" could not be opened. ") + reason;
        } else if (!file.unwritten.isEmpty() && file.fd >= 0) {
            const QByteArray lines = std::exchange(file.unwritten, {});
            const int fd = file.fd;
            const QString opened = file.opened;
            file.writingLines = true;
            lock.unlock();
            if (const int error = WriteWhole(fd, lines); error != 0)
                TellOwnFileFailure(opened, systemErrorText(error));
            lock.lock();
            file.writingLines = false;
        } else if (file.users == 0 && file.fd >= 0 && !file.openAsked) {
            const int fd = std::exchange(file.fd, -1);
            lock.unlock();
            ::close(fd);
            lock.lock();
        } else if (!waitsForMore || file.users == 0 || std::chrono::steady_clock::now() >= end) {
            break;
        } else {
            // Lines of a run come every few microseconds: they are taken together after a moment rather than
            // woken for one by one. Only the last log's close cuts the moment short.
            file.moreToDo.wait_for(lock, kNextLinesWait, [&file] { return file.users == 0; });
            if (!file.HasWork())
                break;
        }
    }
    file.openAsked = false;
    // Lines for a file that could not be opened are lost, as the log's own lines would be.
    if (file.fd < 0)
        file.unwritten.clear();
    file.stepRunning = false;
}

// Lines are only started on their way: a run goes on while they are written, and a file that does not answer keeps
// them until it does.
void StartCatchingUp(const std::shared_ptr<ActivityLogFile>& file)
{
    {
        const std::lock_guard lock(file->mutex);
        if (file->stepAsked || file->stepRunning) {
            if (file->users == 0)
                file->moreToDo.notify_one();
            return;
        }
        file->stepAsked = true;
    }
    // A step run in place, where nobody gives it a helper, must not hold its caller for lines to come.
    StartOwnFileStep(file->name, OwnFileStepKind::Append, [file, asker = std::this_thread::get_id()] {
        CatchUp(*file, std::this_thread::get_id() != asker);
    });
}

std::mutex& LogFilesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Kept for the whole process: a step may still wait on a file long after its last log closed.
QHash<QString, std::shared_ptr<ActivityLogFile>>& LogFiles()
{
    static QHash<QString, std::shared_ptr<ActivityLogFile>> files;
    return files;
}

std::shared_ptr<ActivityLogFile> LogFileNamed(const QString& name)
{
    const std::lock_guard lock(LogFilesMutex());
    std::shared_ptr<ActivityLogFile>& file = LogFiles()[name];
    if (!file)
        file = std::make_shared<ActivityLogFile>(name);
    return file;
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
    std::shared_ptr<ActivityLogFile> file =
        LogFileNamed(path.isEmpty() ? GetPreferredUserDataFolder() + QStringLiteral("Quillmark.log") : path);
    {
        const std::lock_guard lock(file->mutex);
        ++file->users;
        file->asked = path;
        file->openAsked = true;
    }
    // Waited for, as far as the file answers in time: a file that cannot be opened is said so at once.
    const bool answered = RunOwnFileStep(file->name, OwnFileStepKind::Append, [file] { CatchUp(*file, false); });
    const std::lock_guard lock(file->mutex);
    if (answered && file->fd < 0 && !file->openAsked) {
        --file->users;
        m_error = file->openError;
        return false;
    }
    m_error.clear();
    m_file = std::move(file);
    return true;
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
    {
        const std::lock_guard lock(m_file->mutex);
        m_file->unwritten += std::exchange(m_buffer, {});
        --m_file->users;
    }
    StartCatchingUp(m_file);
    m_file.reset();
}

QStringList CActivityLog::FilesWithLinesWaiting()
{
    QStringList waiting;
    const std::lock_guard files(LogFilesMutex());
    for (const std::shared_ptr<ActivityLogFile>& file : std::as_const(LogFiles())) {
        const std::lock_guard lock(file->mutex);
        if (!file->unwritten.isEmpty() || file->writingLines)
            waiting.append(file->name);
    }
    return waiting;
}

void CActivityLog::Append(const QString& line)
{
    m_buffer += NameBytes(escapeLineBreaks(line) + u'\n');
    if (m_flushAfterWrite || m_buffer.size() >= kBufferLimit)
        WriteBuffer();
}

void CActivityLog::WriteBuffer()
{
    if (!IsOpen() || m_buffer.isEmpty())
        return;
    {
        const std::lock_guard lock(m_file->mutex);
        m_file->unwritten += std::exchange(m_buffer, {});
    }
    StartCatchingUp(m_file);
}

QString GetDefaultLogPath()
{
    return GetUserDataFolder() + QStringLiteral("Quillmark.log");
}
