/*
 * Helpers shared by the script tests. A global test environment starts the script engine before
 * any test and stops it after the last one. RunScriptOnce and EvaluateScriptExpression run text in
 * a ScriptBatch made for the one call, SampleItem and ItemForFile build items, and
 * FakeScriptDataProvider stands in for the program's data. The fake installs itself with
 * SetScriptDataProvider while it exists, answers from the fields a test fills in, and records
 * every path asked for and every alert shown.
 */
#include "script_test_support.h"

#include "script/script_batch.h"
#include "script/script_engine.h"
#include "script/script_run.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ScriptEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { StartScriptEngine(); }
    void TearDown() override { StopScriptEngine(); }
};

// gtest owns the environment once it is added; the pointer is kept only so the call runs during
// static initialization, before the tests start.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

}  // namespace

ScriptRunOutcome RunScriptOnce(const QString& script, const ScriptItemInfo& item)
{
    ScriptRunOutcome outcome;
    // The batch lives only for this call, so nothing a script declares reaches the next call.
    const ScriptBatch batch;
    if (!batch.IsReady()) {
        outcome.error = batch.ErrorText();
        return outcome;
    }
    outcome.ok = RunRenameScript(script, item, outcome.newName, outcome.newExt, outcome.newLocation, outcome.error,
                                 &outcome.keep);
    return outcome;
}

QString EvaluateScriptExpression(const QString& expression, const ScriptItemInfo& item)
{
    // The expression is pasted inside parentheses within a try block, so a throw becomes the
    // outcome instead of failing the run, and getTime()/1000 turns a date into seconds. Ending
    // with true keeps the item, so newName carries the outcome back.
    const QString script = QStringLiteral("var outcome;\n"
                                          "try {\n"
                                          "  var v = (%1);\n"
                                          "  outcome = v instanceof Date ? 'date:' + v.getTime() / 1000\n"
                                          "    : typeof v === 'number' ? 'number:' + v\n"
                                          "    : typeof v === 'undefined' ? 'undefined'\n"
                                          "    : 'text:' + v;\n"
                                          "} catch (e) {\n"
                                          "  outcome = (typeof e === 'string' ? 'throws:' : 'error:') + e;\n"
                                          "}\n"
                                          "newName = outcome;\n"
                                          "true;\n")
                               .arg(expression);
    const ScriptRunOutcome outcome = RunScriptOnce(script, item);
    // Only an error outside the try, such as a syntax error in the expression, reaches the run
    // failed: branch.
    return outcome.ok ? outcome.newName : QStringLiteral("run failed:") + outcome.error;
}

// counter 3 and numberText 007 are what the run tests build on, e.g. name + counter gives photo3.
ScriptItemInfo SampleItem()
{
    ScriptItemInfo item;
    item.name = QStringLiteral("photo");
    item.originalName = QStringLiteral("photo");
    item.folder = QStringLiteral("/tmp/album");
    item.extension = QStringLiteral(".jpg");
    item.originalExtension = QStringLiteral(".jpg");
    item.numberText = QStringLiteral("007");
    item.counter = 3;
    return item;
}

// Leaves name and extension empty; only the folder and the original name and extension are set.
ScriptItemInfo ItemForFile(const QString& folder, const QString& name, const QString& extension)
{
    ScriptItemInfo item;
    item.folder = folder;
    item.originalName = name;
    item.originalExtension = extension;
    return item;
}

bool WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opens, every byte is written and the flush succeeds.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

FakeScriptDataProvider::FakeScriptDataProvider()
{
    // Installs this object as the provider the script functions ask; the destructor sets the
    // provider back to null.
    SetScriptDataProvider(this);
}

FakeScriptDataProvider::~FakeScriptDataProvider()
{
    SetScriptDataProvider(nullptr);
}

ScriptFileTimes FakeScriptDataProvider::RowTimes(const ListItemData&)
{
    return rowTimes;
}

ScriptExifValues FakeScriptDataProvider::RowExif(const ListItemData&)
{
    return rowExif;
}

bool FakeScriptDataProvider::ReadJpegExif(const QString& path, ScriptExifValues& values)
{
    // Records the path before answering, whether or not the read succeeds; values change only when
    // jpegReadable is set.
    pathsAsked.append(path);
    if (jpegReadable)
        values = jpegExif;
    return jpegReadable;
}

int FakeScriptDataProvider::ReadExifProperty(const QString& path, const QString& key, QString& value)
{
    pathsAsked.append(path);
    if (!propertiesReadable)
        return -1;
    value = exifProperties.value(key);
    return 0;
}

bool FakeScriptDataProvider::ReadFileDigest(const QString& path, const QString& tag, QString& digest)
{
    pathsAsked.append(path);
    // A tag not in digests fails and leaves digest untouched.
    if (!digests.contains(tag))
        return false;
    digest = digests.value(tag);
    return true;
}

int FakeScriptDataProvider::ReadFileProperty(const QString& path, const QString& key, QString& value)
{
    pathsAsked.append(path);
    if (!propertiesReadable)
        return -1;
    value = fileProperties.value(key);
    return 0;
}

QString FakeScriptDataProvider::ClipboardText()
{
    return clipboard;
}

void FakeScriptDataProvider::ShowAlert(const QString& text)
{
    alerts.append(text);
}
