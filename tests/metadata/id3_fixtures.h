#pragma once

#include <QByteArray>

#include <algorithm>

// The 128-byte ID3 version 1 block that ends an MP3 file. A zero `byte125` makes it version 1.1, whose
// last comment byte is the track number.
inline QByteArray Id3v1Block(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                             const QByteArray& year, const QByteArray& comment, char byte125, char track)
{
    const auto field = [](const QByteArray& text, int size) {
        return text.left(size) + QByteArray(std::max<qsizetype>(0, size - text.size()), '\0');
    };
    QByteArray block =
        "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field(comment, 28);
    return block.append(byte125).append(track).append('\x0C');
}
