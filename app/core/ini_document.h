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
// enclosing pair of double or of single quotes; a new key goes to the end of its section and a new section
// to the end of the file; every other line (comments, text of no form) is kept as it stands.
// The file's encoding and line ends are kept when it is written back.
class IniDocument {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Legacy };
    // How a file's bytes read; decided once per file and kept for its saves.
    struct TextEncoding {
        Encoding encoding = Encoding::Utf8Bom;
        unsigned legacyCodePage = 0;
        bool operator==(const TextEncoding&) const = default;
    };

    // A new, empty file: UTF-8 marked by a byte-order mark on a line of its own (so that no reader
    // has to guess, and Windows, which takes the mark for text, sees it before the first section),
    // "\n" line ends.
    IniDocument();
    // UTF-16 or UTF-8 by byte-order mark; otherwise `decided` when the bytes are valid in it;
    // otherwise UTF-8, code page 936, 1252 or Latin-1 as GuessTextCodePage judges. Lines end at
    // CR LF, LF or CR.
    static IniDocument fromBytes(const QByteArray& bytes, std::optional<TextEncoding> decided = std::nullopt);
    // Lines the program did not change come back byte for byte, with their own line ends, even
    // where they hold bytes that do not decode or zero bytes. A legacy file whose new value has no
    // form in its code page becomes UTF-16 with a byte-order mark, which Windows reads too, rather
    // than losing characters; every value then still reads as before.
    QByteArray toBytes() const;

    Encoding encoding() const { return m_encoding.encoding; }
    TextEncoding textEncoding() const { return m_encoding; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Line breaks in the value would split the line into forged keys; they become blanks.
    void setValue(const QString& section, const QString& key, const QString& value);
    // False when there was no such key.
    bool removeKey(const QString& section, const QString& key);

private:
    struct Line {
        QString text;  // as decoded, zero characters included
        QByteArray raw;  // the bytes written back, without the line end
        QByteArray end;  // the line end's bytes; empty for a last line without one
        bool removed = false;
    };
    struct Section {
        std::vector<Line> lines;  // the header line first, when there is one
        QHash<QString, QList<int>> keys;  // folded key name → lines holding it, first one first
    };

    void appendLine(Line line);
    void indexKeys();
    QByteArray encode(const QString& text) const;
    // Encodes a new text, first turning a legacy file into UTF-16 when its page lacks a character.
    QByteArray encodeNew(const QString& text);
    void convertToUtf16();
    Section& sectionForWriting(const QString& name);

    std::vector<Section> m_sections;  // the first one holds the lines before any header
    QHash<QString, int> m_sectionIndex;  // folded name → first section of that name
    TextEncoding m_encoding;
    QByteArray m_mark;  // the byte-order mark as read
    QByteArray m_oddByte;  // a last byte of UTF-16 that makes no unit
    QString m_lineEnd = QStringLiteral("\n");
    bool m_endsWithLineEnd = true;
};
