#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads a text file line by line: UTF-16 little- or big-endian after the byte-order mark FF FE or
// FE FF; UTF-8 after the mark EF BB BF or when the whole file is valid UTF-8, as Linux editors and
// spreadsheets write it; otherwise 8-bit text with each byte taken as the character of the same code.
// In UTF-16 a CR or LF ends a line and one CR or LF right after it belongs to the same line end;
// in 8-bit text LF or CR LF ends a line. Zero units of UTF-16 text are dropped.
class CUTF16File {
public:
    // False when the file cannot be opened; ErrorText() then tells why.
    bool Open(const QString& path);
    // False at the end of the file; otherwise the next line without its line end.
    bool ReadString(QString& text);
    QString ErrorText() const { return m_file.errorString(); }
    bool IsUtf16() const { return m_utf16; }
    bool IsUtf8() const { return m_utf8; }

private:
    // False when nothing more could be read.
    bool FillBuffer();
    bool ReadUtf16Line(QString& text);
    bool ReadByteLine(QString& text);
    bool HasUnit() const { return m_buffer.size() - m_offset >= (m_utf16 ? 2 : 1); }
    char16_t PeekUnit() const;

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_utf16 = false;
    bool m_utf8 = false;
    bool m_bigEndian = false;
};
