#pragma once

#include <QByteArray>
#include <QString>

struct FolderScanReaders;
struct ListItemData;

// EXIF values of a JPEG, TIFF or raw image, chosen by the name's extension; a file that cannot be read
// keeps empty values.
void ReadItemExif(FolderScanReaders& readers, const QByteArray& nativePath, const QString& name, ListItemData& record);

// ID3v1 values of an MP3 file.
void ReadItemId3(FolderScanReaders& readers, const QByteArray& nativePath, const QString& name, ListItemData& record);
