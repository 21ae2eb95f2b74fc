#pragma once

#include "metadata/io/regular_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class TiffStructure;
class TiffWalkGuard;

// The values a JPEG header gives. Texts are kept as the file's bytes; the getters decode them.
struct JpegImageInfo {
    QByteArray cameraMake;  // at most 31 bytes
    QByteArray cameraModel;  // at most 39 bytes
    int64_t dateTimeOriginal = 0;
    int64_t dateTimeDigitized = 0;
    int64_t dateTime = 0;
    int64_t latestDate = 0;
    float focalLength = 0;
    float exposureTime = 0;
    float fNumber = 0;
    float exposureBias = 0;
    QByteArray comment;  // at most 999 bytes
    int width = 0;
    int height = 0;
};

// The start-of-frame markers, whose section holds the image's height and width.
bool IsJpegStartOfFrame(int marker);

// Walks a JPEG's sections up to the start of the compressed image and reads the EXIF block and the first
// comment. The compressed image itself is never read.
class CJpegExifReader {
public:
    // Fills `info` when given, else a record of its own.
    explicit CJpegExifReader(JpegImageInfo* info = nullptr);
    ~CJpegExifReader();
    CJpegExifReader(const CJpegExifReader&) = delete;
    CJpegExifReader& operator=(const CJpegExifReader&) = delete;

    // Opens a regular file for reading; a FIFO or a device is refused at once.
    bool Open(const QString& path);
    bool Open(const QByteArray& nativePath);
    void Close();

    // True when the start of the compressed image was reached.
    bool Decode();
    void Clear();

    // The last failure, "" when none; nothing shows it to the user.
    const QByteArray& GetErrorText() const { return m_errorText; }
    bool IsBigEndian() const { return m_bigEndian; }
    const JpegImageInfo& GetImageInfo() const { return *m_info; }

    QString GetAperture() const;
    QString GetExposure() const;
    QString GetExposureBias() const;
    QString GetFocalLength() const;
    QString GetCameraMake() const;
    QString GetCameraModel() const;
    QString GetComment() const;
    int64_t GetDateTimeOriginal() const { return m_info->dateTimeOriginal; }
    int64_t GetDateTimeDigitized() const { return m_info->dateTimeDigitized; }
    int64_t GetDateTime() const { return m_info->dateTime; }
    int64_t GetLatestDate() const { return m_info->latestDate; }

private:
    bool Fail(const char* text);
    void ReadStartOfFrame(const QByteArray& section);
    void ReadCommentSection(const QByteArray& section);
    void ReadExifBlock(const QByteArray& section);
    bool WalkExifDirectory(const TiffStructure& block, uint64_t start, int depth, TiffWalkGuard& guard);
    void StoreDate(int64_t& field, const QByteArray& text);

    RegularFile m_file;
    std::unique_ptr<JpegImageInfo> m_ownInfo;
    JpegImageInfo* m_info;
    QByteArray m_errorText;
    bool m_bigEndian = false;
    int m_sectionCount = 0;
    bool m_commentSeen = false;
};
