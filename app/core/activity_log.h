#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>

// The log of rename and undo runs: a UTF-8 text file that only grows. Each line is composed
// whole and appended with one write, so two instances never interleave halves of lines.
class CActivityLog {
public:
    using Clock = std::function<QDateTime()>;

    CActivityLog();
    ~CActivityLog();
    CActivityLog(const CActivityLog&) = delete;
    CActivityLog& operator=(const CActivityLog&) = delete;

    // An empty path opens GetDefaultLogPath(). A failure leaves the log closed and writes to it do
    // nothing; ErrorText() then says which file could not be opened and why. Only a regular file is
    // appended to: a FIFO or a device in its place is refused, never waited on.
    bool Open(const QString& path = {});
    QString ErrorText() const { return m_error; }
    bool IsOpen() const { return m_fd >= 0; }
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

private:
    void Append(const QString& line);
    void WriteBuffer();

    bool m_flushAfterWrite = true;
    int m_fd = -1;
    QString m_error;
    QByteArray m_buffer;
    Clock m_clock;
    QLocale m_locale;
};

// GetUserDataFolder() + "Quillmark.log".
QString GetDefaultLogPath();
