#pragma once

#include <QFile>
#include <QString>

// A simple text log in UTF-8: timed lines in the activity log's layout, plain lines or raw text.
// Writes to a file that is not open do nothing.
class CTextLogFile {
public:
    CTextLogFile();
    ~CTextLogFile();
    CTextLogFile(const CTextLogFile&) = delete;
    CTextLogFile& operator=(const CTextLogFile&) = delete;

    // Created or emptied.
    bool OpenNew(const QString& path);
    // Appends to an existing file.
    bool OpenExisting(const QString& path);
    void Close();
    void SetFlushAfterWrite(bool flush) { m_flushAfterWrite = flush; }

    bool WriteTimedLine(const QString& text);
    bool WriteText(const QString& text);
    bool WriteLine(const QString& text);

private:
    bool m_flushAfterWrite = false;
    QFile m_file;
};
