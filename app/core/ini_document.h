#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An INI text file in memory, following the rules of the Windows profile functions that stored
// files rely on: section and key names compare ignoring case and blanks around them; the first
// of duplicate sections or keys wins; a value loses its surrounding blanks and then exactly one
// enclosing pair of double quotes; a new key goes to the end of its section and a new section
// to the end of the file; every other line (comments, text of no form) is kept as it stands.
// The file's encoding and line ends are kept when it is written back.
class IniDocument
{
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Legacy };

    // A new, empty file: UTF-8, "\n" line ends.
    IniDocument();
    // UTF-16 or UTF-8 by byte-order mark, else UTF-8 when valid, else a legacy code page:
    // 936 (Simplified Chinese) when the bytes fit it, else 1252, else Latin-1.
    static IniDocument fromBytes(const QByteArray& bytes);
    // A legacy file whose new values have no form in its code page becomes UTF-16 with a
    // byte-order mark, which Windows reads too, rather than losing characters.
    QByteArray toBytes() const;

    Encoding encoding() const { return m_encoding; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Line breaks in the value would split the line into forged keys; they become blanks.
    void setValue(const QString& section, const QString& key, const QString& value);
    // False when there was no such key.
    bool removeKey(const QString& section, const QString& key);

private:
    struct Section
    {
        QStringList lines;  // the header line first, when there is one
        QHash<QString, int> keys;  // folded key name → first line holding it
    };

    void appendLine(const QString& line);
    static void indexSection(Section& section);
    const Section* findSection(const QString& name) const;

    std::vector<Section> m_sections;  // the first one holds the lines before any header
    QHash<QString, int> m_sectionIndex;  // folded name → first section of that name
    Encoding m_encoding = Encoding::Utf8;
    unsigned m_legacyCodePage = 0;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_endsWithLineEnd = true;
};
