#pragma once

#include <QByteArray>
#include <QString>

// Reads a text file line by line: UTF-16 little- or big-endian after the byte-order mark FF FE or
// FE FF; UTF-8 after the mark EF BB BF or when the whole file is valid UTF-8, as Linux editors and
// spreadsheets write it; otherwise the legacy 8-bit page that the INI files' reading picks (the
// Simplified Chinese page 936, else 1252 or Latin-1). In UTF-16 a CR or LF ends a line and one CR or
// LF right after it belongs to the same line end; in 8-bit text LF or CR LF ends a line. Zero units
// of UTF-16 text are dropped. Only regular files up to kMaxFileSize are read, whole, when opened.
class CUTF16File {
public:
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // False when the file cannot be read; ErrorText() then tells why.
    bool Open(const QString& path);
    // False at the end of the file; otherwise the next line without its line end.
    bool ReadString(QString& text);
    QString ErrorText() const { return m_error; }
    bool IsUtf16() const { return m_utf16; }
    bool IsUtf8() const { return m_utf8; }

private:
    bool ReadUtf16Line(QString& text);
    bool ReadTextLine(QString& text);
    bool HasUnit() const { return m_buffer.size() - m_offset >= 2; }
    char16_t PeekUnit() const;

    QString m_error;
    // UTF-16 files stay bytes; 8-bit ones are decoded whole when opened.
    QByteArray m_buffer;
    QString m_text;
    qsizetype m_offset = 0;
    bool m_utf16 = false;
    bool m_utf8 = false;
    bool m_bigEndian = false;
};
