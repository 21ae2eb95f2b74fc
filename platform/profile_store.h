#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The value under which each window keeps its position and size, in a section of its own.
inline const QString kWindowPlacementValue = QStringLiteral("WindowPlacement");

// A keyed store of named values in sections, standing in for a registry key with its sub keys.
// Sections are key paths with "\" between levels ("Settings", "Software\Classes\CLSID");
// an empty section is the key itself. Value names may hold any character, the empty name
// included (a key's default value). The store is an INI file in the layout QSettings reads and
// writes, so files of earlier versions keep their values. Every write reaches the disk at once
// through the safe whole-file save: the file is read again first, so that stores open on the same
// file in this or another process keep each other's values, and only this write's change is made.
// A read sees what the file holds: the file is read again when it was replaced since. Where the program lets
// its own files' steps run off the window's thread (own_file_steps.h), a file whose share does not answer is
// served from what the process read of it, and a change to it is kept until a later save reaches the disk.
class ProfileStore {
public:
    explicit ProfileStore(const QString& filePath);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // The program's own profile (AppPaths::userProfilePath).
    static std::unique_ptr<ProfileStore> openUserProfile();
    // A store for a file whose read did not answer (its share stopped). It and every later store of the process
    // on that file never ask the file again, hold nothing, and refuse every write with `reason`, so what could
    // not be read is never written over.
    static std::unique_ptr<ProfileStore> leftUnread(const QString& filePath, const QString& reason);
    // Saves the changes kept for the file while its share did not answer, if any; the next chance once it answers.
    static void saveKeptChanges(const QString& filePath);

    // Told of every write that did not reach the disk, with the file's path and the reason, by
    // every store of the process; none by default. Returns the one it replaces.
    using WriteFailureHandler = std::function<void(const QString& path, const QString& reason)>;
    static WriteFailureHandler setWriteFailureHandler(WriteFailureHandler handler);
    // Tells the process's handler of a failure that a store with a handler of its own kept back.
    static void tellWriteFailure(const QString& path, const QString& reason);
    // This store's failures go to `handler` alone: a store writing on a helper thread keeps them for the
    // window's thread to tell.
    void setOwnWriteFailureHandler(WriteFailureHandler handler) { m_ownFailureHandler = std::move(handler); }

    QString filePath() const;
    // Why the file was left unread (it is no regular file or far too large): the store then
    // starts empty and refuses every write. Empty when the file was fine or missing.
    QString readProblem() const { return m_readProblem; }
    // Why the last write failed; empty after one that succeeded.
    QString writeProblem() const { return m_writeProblem; }

    bool hasSection(const QString& section) const;
    bool hasValue(const QString& section, const QString& name) const;
    QStringList valueNames(const QString& section) const;
    QStringList subSections(const QString& section) const;

    std::optional<QString> readString(const QString& section, const QString& name) const;
    std::optional<qint64> readInteger(const QString& section, const QString& name) const;
    std::optional<QByteArray> readBinary(const QString& section, const QString& name) const;

    QString string(const QString& section, const QString& name, const QString& fallback = {}) const;
    qint64 integer(const QString& section, const QString& name, qint64 fallback) const;

    bool writeString(const QString& section, const QString& name, const QString& value);
    bool writeInteger(const QString& section, const QString& name, qint64 value);
    // Several values of one section in one save, so that a window's layout costs the disk one write.
    bool writeIntegers(const QString& section, const std::vector<std::pair<QString, qint64>>& values);
    bool writeBinary(const QString& section, const QString& name, const QByteArray& value);

    // Removing what does not exist succeeds.
    bool removeValue(const QString& section, const QString& name);
    // Removes the section with all its sub sections.
    bool removeSection(const QString& section);

private:
    // Full key ("Main Window/WindowPlacement") to the value as the file holds it, still escaped.
    using Values = QMap<QString, QByteArray>;

    // The file's identity and times: a save replaces the file, so any change shows here.
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // What a save of the changes kept for a file left: the file's values, or why it failed.
    struct Saved {
        QString problem;
        Values values;
        std::optional<FileStamp> stamp;
    };
    static FileStamp stampOfFile(const QString& filePath);
    // Saves the changes kept for the file, up to the one numbered `upTo`; runs wherever the disk may be waited on.
    static Saved saveKept(const QString& filePath, quint64 upTo);
    const Values& values() const;
    bool change(const std::function<void(Values&)>& edit);
    bool refuse(const QString& reason);

    QString m_filePath;
    QString m_readProblem;
    QString m_writeProblem;
    mutable FileStamp m_stamp;
    mutable Values m_values;
    WriteFailureHandler m_ownFailureHandler;
};
