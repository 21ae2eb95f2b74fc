/*
 * Provides the script functions object and exif, which answer questions about the current item
 * (CurrentScriptItem) by a case-insensitive key. For an item backed by a list row (rowRecord),
 * times and EXIF values come from the current data provider. Otherwise they are read from the file
 * at ScriptItemPath. A wrong argument count, an unknown key or a failed read throws a text the
 * script can catch, and then no return value is set.
 */
#include "script_data_provider.h"
#include "script_functions.h"
#include "script_state.h"
#include "script_values.h"

#include "platform/file_times.h"
#include "platform/name_bytes.h"

#include <v8-primitive.h>

namespace {

QString UndefinedKeyText(const char* function, const QString& key)
{
    // For example, "Function 'exif': property '%z' is undefined", keeping the key as the script
    // wrote it.
    return QStringLiteral("Function '") + QLatin1String(function) + QStringLiteral("': property '") + key
           + QStringLiteral("' is undefined");
}

v8::Local<v8::Value> FileSize(v8::Isolate* isolate, const ScriptItemInfo& item)
{
    // A folder reports size 0 without touching the disk.
    if (item.isFolder)
        return v8::Number::New(isolate, 0);
    const QString path = ScriptItemPath();
    std::uint64_t size = 0;
    if (!readFileSize(NameBytes(path), size).ok()) {
        ThrowScriptText(isolate,
                        QStringLiteral("'object' function -> \"size\", error retrieving file size of ") + path);
        // The empty handle tells ScriptObject that an exception is already pending.
        return {};
    }
    return v8::Number::New(isolate, double(size));
}

ScriptFileTimes ItemTimes(const ScriptItemInfo& item)
{
    if (item.rowRecord)
        return CurrentScriptDataProvider().RowTimes(*item.rowRecord);
    FileTimes times;
    // When the times cannot be read, all three are 0. A file system that gives no creation time
    // yields a created time of 0.
    if (!readFileTimes(NameBytes(ScriptItemPath()), times).ok())
        return {};
    return {times.created ? times.created->seconds : 0, times.modified.seconds, times.accessed.seconds};
}

ScriptExifValues ItemExif(const ScriptItemInfo& item)
{
    ScriptExifValues values;
    if (item.rowRecord)
        return CurrentScriptDataProvider().RowExif(*item.rowRecord);
    if (CurrentScriptDataProvider().ReadJpegExif(ScriptItemPath(), values))
        return values;
    // When the file has no readable EXIF, taken is 0 and each text field holds a fixed name such
    // as "CameraModel" instead of a value.
    return {0,
            QStringLiteral("ApertureValue"),
            QStringLiteral("ExposureValue"),
            QStringLiteral("ExposureBiasValue"),
            QStringLiteral("FocalLengthValue"),
            QStringLiteral("CommentsValue"),
            QStringLiteral("CameraMake"),
            QStringLiteral("CameraModel")};
}

}  // namespace

QString ScriptItemPath()
{
    const ScriptItemInfo& item = CurrentScriptItem;
    // Folder and name are joined with nothing between them. The dot is added only when there is an
    // original extension: "/pics/" + "a" + "jpg" gives "/pics/a.jpg".
    return item.originalExtension.isEmpty() ? item.folder + item.originalName
                                            : item.folder + item.originalName + u'.' + item.originalExtension;
}

void ScriptObject(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 1)
        return ThrowScriptText(isolate, QStringLiteral("'object' function, bad parameters"));
    const QString key = ScriptValueText(isolate, info[0]);
    // Comparison uses the lower-cased key, so "Size" and "SIZE" both match; the error text keeps
    // the key as given.
    const QString lowerKey = key.toLower();
    const ScriptItemInfo& item = CurrentScriptItem;
    auto result = info.GetReturnValue();
    if (lowerKey == u"folder")
        return result.Set(ToScriptString(isolate, item.folder));
    if (lowerKey == u"auto number" || lowerKey == u"autonumber")
        return result.Set(ToScriptString(isolate, item.numberText));
    if (lowerKey == u"auto date" || lowerKey == u"autodate")
        return result.Set(ScriptFileTimeDate(isolate, item.autoDate));
    // Only an isFolder of exactly 1 gives 1; any other value gives 0.
    if (lowerKey == u"isdir")
        return result.Set(v8::Integer::New(isolate, item.isFolder == 1 ? 1 : 0));
    if (lowerKey == u"size") {
        const v8::Local<v8::Value> size = FileSize(isolate, item);
        // void() is needed because the function returns void. An empty size means FileSize has
        // already thrown.
        return size.IsEmpty() ? void() : result.Set(size);
    }
    // Each time key reads the times anew, so three calls make three reads.
    if (lowerKey == u"modified")
        return result.Set(ScriptFileTimeDate(isolate, ItemTimes(item).modified));
    if (lowerKey == u"created")
        return result.Set(ScriptFileTimeDate(isolate, ItemTimes(item).created));
    if (lowerKey == u"accessed")
        return result.Set(ScriptFileTimeDate(isolate, ItemTimes(item).accessed));
    ThrowScriptText(isolate, UndefinedKeyText("object", key));
}

void ScriptExif(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 1)
        return ThrowScriptText(isolate, QStringLiteral("'exif' function, bad parameters"));
    const QString key = ScriptValueText(isolate, info[0]);
    const ScriptItemInfo& item = CurrentScriptItem;
    // A list row with EXIF extraction off has no values to give, so the call throws with
    // instructions. An item without a row reads its file instead.
    if (item.rowRecord && !item.extractExif)
        return ThrowScriptText(
            isolate,
            QStringLiteral("Function 'exif': EXIF values are not being extracted. To extract EXIF values from images, "
                           "set the menu option to extract EXIF data in Quillmark."));
    const ScriptExifValues values = ItemExif(item);
    const QString lowerKey = key.toLower();
    auto result = info.GetReturnValue();
    if (lowerKey == u"%d" || lowerKey == u"taken")
        return result.Set(ScriptFileTimeDate(isolate, values.taken));
    // The entries point into values, which lives until this function returns.
    const std::pair<const char16_t*, const QString*> texts[] = {
        {u"%a", &values.aperture},     {u"%e", &values.exposure}, {u"%xb", &values.exposureBias},
        {u"%f", &values.focalLength},  {u"%c", &values.comment},  {u"%ma", &values.cameraMake},
        {u"%mo", &values.cameraModel},
    };
    for (const auto& [placeholder, text] : texts) {
        if (lowerKey == placeholder)
            return result.Set(ToScriptString(isolate, *text));
    }
    ThrowScriptText(isolate, UndefinedKeyText("exif", key));
}
