#pragma once

#include "script/script_data_provider.h"
#include "script/script_item_info.h"

#include <QMap>
#include <QString>

#include <ostream>

// Failures show texts, not UTF-16 code units.

// The outcome of one script run on one item.
struct ScriptRunOutcome {
    bool ok = false;
    bool keep = false;
    QString newName;
    QString newExt;
    QString newLocation;
    QString error;
};

// Runs `script` for `item` in a batch of its own on the calling thread.
ScriptRunOutcome RunScriptOnce(const QString& script, const ScriptItemInfo& item);

// What `expression` gives for `item`: "text:<t>", "number:<n>", "date:<seconds>", "undefined", or
// "throws:<text>" for a thrown string (anything else thrown gives "error:<text>").
QString EvaluateScriptExpression(const QString& expression, const ScriptItemInfo& item = {});

// An item named photo.jpg in /tmp/album.
ScriptItemInfo SampleItem();
// An item for the file <folder>/<name>.<extension>.
ScriptItemInfo ItemForFile(const QString& folder, const QString& name, const QString& extension);
// Creates or replaces the file; false when it cannot be written.
bool WriteTestFile(const QString& path, const QByteArray& bytes);

// Answers from maps filled by the test; installed for the lifetime of the object.
class FakeScriptDataProvider : public ScriptDataProvider {
public:
    FakeScriptDataProvider();
    ~FakeScriptDataProvider() override;

    ScriptFileTimes RowTimes(const ListItemData& row) override;
    ScriptExifValues RowExif(const ListItemData& row) override;
    bool ReadJpegExif(const QString& path, ScriptExifValues& values) override;
    int ReadExifProperty(const QString& path, const QString& key, QString& value) override;
    bool ReadFileDigest(const QString& path, const QString& tag, QString& digest) override;
    int ReadFileProperty(const QString& path, const QString& key, QString& value) override;
    QString ClipboardText() override;
    void ShowAlert(const QString& text) override;

    ScriptFileTimes rowTimes;
    ScriptExifValues rowExif;
    bool jpegReadable = false;
    ScriptExifValues jpegExif;
    bool propertiesReadable = true;
    QMap<QString, QString> exifProperties;  // key as written, "exif:" included
    QMap<QString, QString> digests;  // tag, lower-case
    QMap<QString, QString> fileProperties;  // canonical name or display label
    QString clipboard;
    QStringList alerts;
    QStringList pathsAsked;
};
