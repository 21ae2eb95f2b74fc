#pragma once

#include "list_filter.h"

#include "filelist/model/list_item_data.h"
#include "filelist/model/shell_pidl.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <memory>

class CJpegExifReader;
class CTiffExifReader;
class CID3v1Tag;

// The readers of one folder level, made when its first image or MP3 file asks for them and reused for the
// rest of the folder.
struct FolderScanReaders {
    FolderScanReaders();
    ~FolderScanReaders();
    FolderScanReaders(const FolderScanReaders&) = delete;
    FolderScanReaders& operator=(const FolderScanReaders&) = delete;

    CJpegExifReader& Jpeg();
    CTiffExifReader& Tiff();
    CID3v1Tag& Id3();

private:
    struct Readers;
    Readers& Get();

    std::unique_ptr<Readers> m_readers;
};

// The context of one folder level while it is listed.
struct FOLDERSCAN {
    CShellPidl folder;
    QByteArray folderNativePath;
    QString folderName;
    QString folderPath;
    QString subfolder;
    ListFolderRef rowFolder;  // what the level's rows share, made for the first
    LISTFILTER* filter = nullptr;
    int folderFd = -1;  // the open folder; names are looked up relative to it
    dev_t device = 0;
    FolderScanReaders readers;

    // The item being processed: its name as found on disk and the folder's guess of its kind.
    QByteArray childName;
    unsigned char childType = 0;  // a dirent type, DT_UNKNOWN when the folder does not tell
};
