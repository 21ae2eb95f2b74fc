#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The ID3v1 block in the last 128 bytes of an MP3 file, with the ID3v1.1 track number.
class CID3v1Tag {
public:
    CID3v1Tag() = default;

    // False when the file cannot be opened (a FIFO or a device is refused at once) or is shorter than
    // 128 bytes; true otherwise, with empty fields when the file has no tag.
    bool Read(const QString& path);
    bool Read(const QByteArray& nativePath);

    int64_t GetFileLength() const { return m_fileLength; }
    const QString& GetTitle() const { return m_title; }
    const QString& GetArtist() const { return m_artist; }
    const QString& GetAlbum() const { return m_album; }
    const QString& GetYear() const { return m_year; }
    const QString& GetComment() const { return m_comment; }
    // The ID3v1.1 track byte taken as a signed number; 0 for an ID3v1.0 tag.
    int GetTrack() const { return m_track; }

private:
    void Clear();

    int64_t m_fileLength = 0;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_year;
    QString m_comment;
    int m_track = 0;
};
