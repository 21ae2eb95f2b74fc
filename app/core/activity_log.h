#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct ActivityLogFile;

// The log of rename and undo runs: a text file that only grows, UTF-8 but for the names, which are their
// bytes on disk (NameBytes), so that a name copied from it names the file. Each line is composed
// whole and appended with one write, so two instances never interleave halves of lines.
// The file is opened in a step on the program's own files that is waited for as long as they are
// (RunOwnFileStep), and written in steps that nobody waits for (StartOwnFileStep), so a window's run is
// never held by a log on a share that stopped answering: its lines are kept, in order, and written once
// the share answers again, unless the program ends first.
class CActivityLog {
public:
    using Clock = std::function<QDateTime()>;

    CActivityLog();
    ~CActivityLog();
    CActivityLog(const CActivityLog&) = delete;
    CActivityLog& operator=(const CActivityLog&) = delete;

    // An empty path opens GetDefaultLogPath(). A failure leaves the log closed and writes to it do
    // nothing; ErrorText() then says which file could not be opened and why. Only a regular file is
    // appended to: a FIFO or a device in its place is refused, never waited on. A file that does not
    // answer in time counts as open: its lines wait for it.
    bool Open(const QString& path = {});
    QString ErrorText() const { return m_error; }
    bool IsOpen() const { return m_file != nullptr; }
    // "<UTC time in the user's format> - <text>".
    void WriteLine(const QString& text);
    void WriteRawLine(const QString& text);
    // When off, whole lines are collected and written at Close or when the buffer grows.
    void SetFlushAfterWrite(bool flush);
    void Close();

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetLocale(const QLocale& locale) { m_locale = locale; }

    // The time part of a line: short date and time with seconds; exactly midnight is the date alone.
    static QString FormatTime(const QDateTime& utc, const QLocale& locale);

    // The log files whose lines of this process still wait for their disk or share.
    static QStringList FilesWithLinesWaiting();

private:
    void Append(const QString& line);
    void WriteBuffer();

    bool m_flushAfterWrite = true;
    std::shared_ptr<ActivityLogFile> m_file;
    QString m_error;
    QByteArray m_buffer;
    Clock m_clock;
    QLocale m_locale;
};

// GetUserDataFolder() + "Quillmark.log".
QString GetDefaultLogPath();
