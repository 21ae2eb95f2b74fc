#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The INI layout of the profile store, as QSettings reads and writes it: a full key's first level
// is the section ("General" for keys of no section), the levels below it are joined with "\",
// and key characters other than letters, digits, "_", "-" and "." are written as %XX or %UXXXX.
// Values are kept as the file holds them until asked for, so a save writes back untouched values
// byte for byte.

// Full key to its value's text in the file. Lines that are no section or key line are skipped.
QMap<QString, QByteArray> ParseProfileIni(const QByteArray& file);
QByteArray ProfileIniBytes(const QMap<QString, QByteArray>& values);

// A value as a file holds it: a string, a list (an unquoted comma between items) or bytes.
struct ProfileIniValue {
    enum class Kind { String, List, Bytes, Invalid };
    Kind kind = Kind::Invalid;
    QString text;
    QStringList list;
    QByteArray bytes;
};

ProfileIniValue DecodeProfileIniValue(const QByteArray& raw);
QByteArray EncodeProfileIniString(const QString& text);
QByteArray EncodeProfileIniBytes(const QByteArray& bytes);
