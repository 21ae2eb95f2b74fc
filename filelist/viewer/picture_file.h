#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// A picture file, decoded whole. Only regular files are read, never waited on, and a picture whose
// decoded size would not fit a sane amount of memory is refused (or, for JPEG, decoded smaller).
class CPictureFile {
public:
    // The files tried for a path: the path itself when it ends in one of the picture extensions
    // (in any letter case), otherwise the path with each of them appended.
    static QStringList Candidates(const QString& path);

    // The result of the last candidate that exists; false when none does. The previous picture is
    // gone either way once a candidate is tried. A picture larger than `largest` is decoded at that size
    // (its shape kept), which for JPEG skips the detail that would only be thrown away.
    bool Load(const QString& path, const QSize& largest = {});
    const QImage& Image() const { return m_image; }
    void Clear() { m_image = QImage(); }

private:
    bool LoadFile(const QString& path, const QSize& largest);

    QImage m_image;
};
