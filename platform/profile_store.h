#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// The value under which each window keeps its position and size, in a section of its own.
inline const QString kWindowPlacementValue = QStringLiteral("WindowPlacement");

// A keyed store of named values in sections, standing in for a registry key with its sub keys.
// Sections are key paths with "\" between levels ("Settings", "Software\Classes\CLSID");
// an empty section is the key itself. Value names may hold any character, the empty name
// included (a key's default value). The store is an INI file written by QSettings; every
// write reaches the disk at once and reports whether it did.
class ProfileStore {
public:
    explicit ProfileStore(const QString& filePath);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // The program's own profile (AppPaths::userProfilePath).
    static std::unique_ptr<ProfileStore> openUserProfile();

    QString filePath() const;
    // Why the file was left unread (it is no regular file or far too large): the store then
    // starts empty and refuses every write. Empty when the file was fine or missing.
    QString readProblem() const { return m_readProblem; }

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
    bool writeBinary(const QString& section, const QString& name, const QByteArray& value);

    // Removing what does not exist succeeds.
    bool removeValue(const QString& section, const QString& name);
    // Removes the section with all its sub sections.
    bool removeSection(const QString& section);

private:
    bool flush();

    QString m_filePath;
    QString m_readProblem;
    std::unique_ptr<QSettings> m_settings;
};
