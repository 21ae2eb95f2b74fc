#pragma once

#include "metadata/io/regular_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TiffStructure;
class TiffWalkGuard;

// Reads the EXIF dates, exposure values and user comment of TIFF files and the raw formats built on TIFF
// (.tif, .tiff, .cr2, .nef) straight from the file's directories. Other files read as empty.
class CTiffExifReader {
public:
    CTiffExifReader() = default;

    // Opens a regular file for reading; a FIFO or a device is refused at once.
    bool Open(const QString& path);
    bool Open(const QByteArray& nativePath);
    void Close();

    // False only when no file is open; a file that is not TIFF gives true and empty values.
    bool Read();

    QString GetAperture() const;
    QString GetExposure() const;
    QString GetExposureBias() const;
    QString GetFocalLength() const;
    QString GetComment() const;
    int64_t GetDateTimeOriginal() const { return m_dateTimeOriginal; }
    int64_t GetDateTimeDigitized() const { return m_dateTimeDigitized; }
    int64_t GetDateTime() const { return m_dateTime; }
    int64_t GetLatestDate() const { return m_latestDate; }

private:
    void ClearValues();
    void WalkChain(const TiffStructure& tiff);
    // Returns where the link to the next directory lies, or 0 when the directory cannot be read.
    uint64_t WalkDirectory(const TiffStructure& tiff, uint64_t position, int depth, TiffWalkGuard& guard);
    void StoreDate(int64_t& field, const QByteArray& text);

    RegularFile m_file;
    int64_t m_dateTimeOriginal = 0;
    int64_t m_dateTimeDigitized = 0;
    int64_t m_dateTime = 0;
    int64_t m_latestDate = 0;
    QByteArray m_comment;
    float m_fNumber = 0;
    float m_exposureTime = 0;
    float m_focalLength = 0;
    float m_exposureBias = 0;
};
