#pragma once

#include "script_item_info.h"

#include <QString>

#include <cstdint>

// The EXIF values a script can ask for by placeholder.
struct ScriptExifValues {
    std::int64_t taken = 0;  // seconds since 1970, 0 = none
    QString aperture;
    QString exposure;
    QString exposureBias;
    QString focalLength;
    QString comment;
    QString cameraMake;
    QString cameraModel;
};

struct ScriptFileTimes {
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::int64_t accessed = 0;
};

// Data that scripts read from other subsystems: list rows, metadata readers, the clipboard and the user.
// Every call comes on the thread that runs the script, under the script run lock; an implementation
// marshals to the UI thread or answers from a snapshot taken there. The base class reads EXIF values and
// digests itself and answers the rest as if nothing were available.
class ScriptDataProvider {
public:
    virtual ~ScriptDataProvider() = default;

    virtual ScriptFileTimes RowTimes(const ListItemData& row);
    virtual ScriptExifValues RowExif(const ListItemData& row);
    // False when the file is not a JPEG with EXIF values.
    virtual bool ReadJpegExif(const QString& path, ScriptExifValues& values);
    // The value under an "exif:" key, empty when absent; a negative result is a read failure.
    virtual int ReadExifProperty(const QString& path, const QString& key, QString& value);
    // The digest for a lower-case "hash:" tag; false when it cannot be computed.
    virtual bool ReadFileDigest(const QString& path, const QString& tag, QString& digest);
    // The display value of a property named by canonical name or by display label, empty when absent;
    // a negative result is a read failure.
    virtual int ReadFileProperty(const QString& path, const QString& key, QString& value);
    virtual QString ClipboardText();
    // A message box titled "Alert" with one OK button, owned by the active window; returns once the user
    // has closed it. The script keeps the run lock meanwhile; the watchdog does not count the wait.
    virtual void ShowAlert(const QString& text);
};

// The provider stays the caller's; null restores the base class.
void SetScriptDataProvider(ScriptDataProvider* provider);
ScriptDataProvider& CurrentScriptDataProvider();
