#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// Builds TIFF structures byte by byte in either byte order, for the EXIF reader tests.
class TiffBuilder {
public:
    explicit TiffBuilder(bool littleEndian) : m_littleEndian(littleEndian) { }

    // Returns the new directory's index; directory 0 is the first of the chain.
    int AddDirectory();
    void AddAscii(int dir, uint16_t tag, const QByteArray& text);  // a zero byte is appended
    void AddUndefined(int dir, uint16_t tag, const QByteArray& bytes);
    void AddRational(int dir, uint16_t tag, uint32_t numerator, uint32_t denominator);
    void AddRationals(int dir, uint16_t tag, const QList<std::pair<uint32_t, uint32_t>>& values);
    void AddSignedRational(int dir, uint16_t tag, int32_t numerator, int32_t denominator);
    void AddShort(int dir, uint16_t tag, uint16_t value);
    // A LONG (or `type`, such as 13 for IFD) entry holding the offsets of the given directories.
    void AddLink(int dir, uint16_t tag, const QList<int>& targets, uint16_t type = 4);
    // A raw entry, for damaged files: the four value bytes are `valueOrOffset`.
    void AddRaw(int dir, uint16_t tag, uint16_t type, uint32_t count, uint32_t valueOrOffset);
    // Directory `from` links to `to` as the next of the chain.
    void ChainNext(int from, int to) { m_directories[from].next = to; }

    QByteArray Build() const;
    // Where directory `dir` starts in Build()'s bytes.
    uint32_t DirectoryOffset(int dir) const;

private:
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        QByteArray data;  // the value in file byte order, when not raw
        QList<int> links;  // directory indexes whose offsets form the value
        bool raw = false;
        uint32_t rawValue = 0;
    };
    struct Directory {
        QList<Entry> entries;
        int next = -1;
    };

    QByteArray U16(uint16_t v) const;
    QByteArray U32(uint32_t v) const;
    QByteArray EntryData(const Entry& e, const QList<uint32_t>& offsets) const;
    QList<uint32_t> Layout() const;

    bool m_littleEndian;
    QList<Directory> m_directories;
};

// A JPEG header: SOI, the given APP1 payload (after the length) and other sections, then SOS and a few
// bytes of "compressed image".
QByteArray JpegWithSections(const QList<QByteArray>& sections);
// One section: 0xFF, marker, big-endian length (payload + 2), payload.
QByteArray JpegSection(uint8_t marker, const QByteArray& payload);
// An APP1 section holding "Exif\0\0" and the TIFF bytes.
QByteArray ExifApp1(const QByteArray& tiff);
// Seconds since 1970 of a local wall-clock time, as the readers give EXIF dates.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second);
// A camera picture: its maker, orientation 6, f/2.8 and 4000 x 3000 pixels.
QByteArray CameraJpeg(const QByteArray& make);
