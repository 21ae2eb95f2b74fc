#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <memory>

class QIODevice;
class QImage;
class QPainter;
class QRect;
class CDIBitmap;

// The logical palette of a bitmap of 8 bits per pixel or fewer: one colour per table entry.
class CBmpPalette {
public:
    explicit CBmpPalette(const CDIBitmap& bitmap);
    const QList<QRgb>& Entries() const { return m_entries; }

private:
    QList<QRgb> m_entries;
};

// A device-independent bitmap: a 40-byte BITMAPINFOHEADER with its colour table, and the pixel
// rows bottom-up. Loads and saves BMP files, which it treats as hostile: every header field is
// checked and sizes are capped, and a bad file only makes the load fail.
class CDIBitmap {
public:
    static constexpr int kHeaderSize = 40;
    static constexpr int kFileHeaderSize = 14;
    static constexpr int kMaxColourTableSize = 1024;
    static constexpr int kMaxDimension = 32768;
    static constexpr qint64 kMaxPixelBytes = 256 * 1024 * 1024;

    CDIBitmap();
    virtual ~CDIBitmap();
    CDIBitmap(const CDIBitmap&) = delete;
    CDIBitmap& operator=(const CDIBitmap&) = delete;

    // The number of rows drawn, 0 without a bitmap. The source rectangle counts from the top.
    virtual int Draw(QPainter& painter, const QRect& destination, const QRect& source) const;
    // The whole bitmap stretched into the rectangle; the number of rows drawn.
    virtual int DrawStretched(QPainter& painter, int x, int y, int width, int height) const;
    virtual int DrawAt(QPainter& painter, int x, int y) const;
    virtual bool Load(const QString& path);
    // From the file's current position.
    virtual bool Load(QIODevice& file);
    virtual bool Save(const QString& path);
    virtual bool Save(QIODevice& file);

    // From an image; 8 bits per pixel or fewer stay indexed, anything else becomes 24 bits.
    bool CreateFromBitmap(const QImage& image);
    // A picture of the program's resources (":/..."); false leaves the bitmap as it was.
    bool LoadFromResource(const QString& name);
    void CreatePalette();
    void Clear();
    // Rows from packed positions to 4-byte strides, and back.
    void PadRows();
    void PackRows();

    const QByteArray& GetInfo() const { return m_info; }
    const QByteArray& GetBits() const { return m_bits; }
    int GetWidth() const;
    int GetHeight() const;
    int GetBitCount() const;
    // The colour table's bytes (BGRX per entry); empty without info.
    QByteArray GetColourTable() const;
    int GetPaletteEntries() const;
    // 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
    int GetColourCount() const;
    const CBmpPalette* GetPalette() const { return m_palette.get(); }
    bool IsPadded() const { return m_padded; }

    int PackedRowSize() const;
    int PaddedRowSize() const;

    // The pixels as an image, null without a bitmap.
    QImage ToImage() const;

private:
    quint32 headerField(int offset) const;
    void setHeaderField(int offset, quint32 value);

    QByteArray m_info;
    QByteArray m_bits;
    std::unique_ptr<CBmpPalette> m_palette;
    bool m_padded = false;
};
