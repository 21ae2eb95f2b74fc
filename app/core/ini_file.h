#pragma once

#include "app/core/ini_document.h"
#include "platform/own_file_steps.h"

#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

// Reads and writes single values of one INI file. Integers are decimal text, strings are stored
// in one pair of double quotes. Without a path, getters give their defaults and writers fail.
// Every write is saved at once as one atomic replace of the file and reports whether it was;
// between BeginUpdate and EndUpdate writes collect in memory and EndUpdate saves them all.
class CINIFile {
public:
    CINIFile();
    virtual ~CINIFile();

    void SetPath(const QString& path);
    QString GetPath() const { return m_path; }
    // Marks the program's own preferences file: its disk steps go where a share that stopped answering cannot
    // hold the window (own_file_steps.h). While its file does not answer, reads give what was read of it, and
    // writes are kept in memory and saved whole with the next save that reaches it.
    void SetOwnFile(bool own) { m_ownFile = own; }

    // Leading blanks, an optional sign and digits up to the first other character; 0 when the
    // value starts with no digit.
    int GetInt(const QString& section, const QString& key, int defaultValue);
    QString GetString(const QString& section, const QString& key, const QString& defaultValue);
    QString GetStringOrEmpty(const QString& section, const QString& key);
    quint64 GetUInt64(const QString& section, const QString& key, quint64 defaultValue);

    bool WriteInt(const QString& section, const QString& key, int value);
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteUInt64(const QString& section, const QString& key, quint64 value);
    // Deleting a key that does not exist succeeds and changes nothing.
    bool DeleteKey(const QString& section, const QString& key);

    // While an update is open, reads and writes work on the file as it was read once, at the first
    // of them; EndUpdate saves what was written.
    void BeginUpdate();
    bool EndUpdate();

    // True when there is no path, no file yet, or a file that was read; false for a file refused
    // (ErrorText says why).
    bool IsReadable();

    // True when reads are refused as they were at the first read, the file unchanged since: a
    // refusal told then is the fault of every write that fails now.
    bool IsRefusedSinceFirstRead();

    // For a file whose first read did not answer (its share stopped): the file is never asked again while this
    // path is set; reads give their defaults and writes fail with `reason`, as for a file refused at first read.
    void GiveUpReading(const QString& reason);

    // Why the last read or write that failed did: one sentence for an error prompt.
    QString ErrorText() const { return m_error; }

private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    std::optional<QString> ReadValue(const QString& section, const QString& key);
    bool WriteValue(const QString& section, const QString& key, const std::optional<QString>& value);
    // The parsed file, read again only when it changed on disk; false when it is too large to load.
    bool Load();
    bool Save();
    static std::optional<FileStamp> StampOf(const QString& path);
    bool RunStep(OwnFileStepKind kind, std::function<void()> step) const;

    QString m_path;
    QString m_error;
    IniDocument m_document;
    std::optional<FileStamp> m_stamp;
    bool m_loaded = false;
    bool m_refused = false;
    bool m_readOnce = false;
    bool m_refusedAtFirstRead = false;
    bool m_givenUp = false;
    int m_updateDepth = 0;
    bool m_readInUpdate = false;
    bool m_pendingSave = false;
    bool m_pendingFailed = false;
    bool m_ownFile = false;
};
