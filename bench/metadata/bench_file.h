/*
 * Returns the path of a file named `name` in the temporary folder holding `head` followed by
 * pseudo-random bytes from a fixed seed and written a mebibyte at a time, up to `size` bytes, or
 * an empty string when it cannot be opened for writing.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstring>
#include <random>

// A large file of pseudo-random bytes under the temporary folder, written once and kept for later runs.
inline QString BenchFile(const QString& name, qint64 size, const QByteArray& head = QByteArray())
{
    const QString path = QDir::temp().filePath(name);
    QFile file(path);
    // Only the length is compared, so an existing file of that size is reused whatever its bytes
    // or head.
    if (file.size() == size)
        return path;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(head);
    std::mt19937_64 random(99);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 left = size - head.size(); left > 0; left -= chunk.size()) {
        for (qsizetype i = 0; i + 8 <= chunk.size(); i += 8) {
            const uint64_t v = random();
            std::memcpy(chunk.data() + i, &v, 8);
        }
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    }
    return path;
}
