/*
 * Gives the base script data provider and the process-wide pointer to the current one. The base
 * reads JPEG EXIF values, EXIF properties and cached digests itself and answers row data, file
 * properties, the clipboard and alerts as if nothing were available. SetScriptDataProvider swaps
 * the pointer atomically, and every caller reaches whichever provider is set through
 * CurrentScriptDataProvider.
 */
#include "script_data_provider.h"

#include "metadata/digest/hash_cache.h"
#include "metadata/exif/exif_property_reader.h"
#include "metadata/exif/jpeg_exif_reader.h"

#include <atomic>

namespace {

constexpr int kNothingRead = -1;

// A static fallback, so the pointer is never null and CurrentScriptDataProvider can always
// dereference it.
ScriptDataProvider g_nothingAvailable;
std::atomic<ScriptDataProvider*> g_provider {&g_nothingAvailable};

}  // namespace

ScriptFileTimes ScriptDataProvider::RowTimes(const ListItemData&)
{
    return {};
}

ScriptExifValues ScriptDataProvider::RowExif(const ListItemData&)
{
    return {};
}

bool ScriptDataProvider::ReadJpegExif(const QString& path, ScriptExifValues& values)
{
    CJpegExifReader reader;
    if (!reader.Open(path) || !reader.Decode())
        return false;
    // The brace order follows the struct's fields: taken, aperture, exposure, exposureBias,
    // focalLength, comment, cameraMake, cameraModel; on failure `values` is left as it was.
    values = {reader.GetDateTimeOriginal(), reader.GetAperture(), reader.GetExposure(),   reader.GetExposureBias(),
              reader.GetFocalLength(),      reader.GetComment(),  reader.GetCameraMake(), reader.GetCameraModel()};
    return true;
}

int ScriptDataProvider::ReadExifProperty(const QString& path, const QString& key, QString& value)
{
    ExifPropertySet set;
    // The reader's status passes through unchanged; `value` is set only for a non-negative status,
    // and a missing key gives an empty string.
    const int32_t status = ReadExifProperties(path, set, true);
    if (status >= 0)
        value = set.values.value(key);
    return status;
}

bool ScriptDataProvider::ReadFileDigest(const QString& path, const QString& tag, QString& digest)
{
    FileDigestMap digests;
    QString error;
    if (GetFileHashCached(path, tag, digests, error) != kHashOk)
        return false;
    // An entry missing from the map under that tag gives an empty digest while still returning
    // true.
    digest = digests.value(tag);
    return true;
}

int ScriptDataProvider::ReadFileProperty(const QString&, const QString&, QString&)
{
    // -1 is negative, so callers read it as a failed read.
    return kNothingRead;
}

QString ScriptDataProvider::ClipboardText()
{
    return {};
}

void ScriptDataProvider::ShowAlert(const QString&)
{
}

void SetScriptDataProvider(ScriptDataProvider* provider)
{
    // Null puts the static fallback back.
    g_provider = provider ? provider : &g_nothingAvailable;
}

ScriptDataProvider& CurrentScriptDataProvider()
{
    return *g_provider.load();
}
