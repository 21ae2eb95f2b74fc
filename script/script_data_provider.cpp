#include "script_data_provider.h"

#include <atomic>

namespace {

constexpr int kNothingRead = -1;

ScriptDataProvider g_nothingAvailable;
std::atomic<ScriptDataProvider*> g_provider{&g_nothingAvailable};

}  // namespace

ScriptFileTimes ScriptDataProvider::RowTimes(const ListItemData&)
{
    return {};
}

ScriptExifValues ScriptDataProvider::RowExif(const ListItemData&)
{
    return {};
}

bool ScriptDataProvider::ReadJpegExif(const QString&, ScriptExifValues&)
{
    return false;
}

int ScriptDataProvider::ReadExifProperty(const QString&, const QString&, QString&)
{
    return kNothingRead;
}

bool ScriptDataProvider::ReadFileDigest(const QString&, const QString&, QString&)
{
    return false;
}

int ScriptDataProvider::ReadFileProperty(const QString&, const QString&, QString&)
{
    return kNothingRead;
}

QString ScriptDataProvider::ClipboardText()
{
    return {};
}

void ScriptDataProvider::ShowAlert(const QString&) {}

void SetScriptDataProvider(ScriptDataProvider* provider)
{
    g_provider = provider ? provider : &g_nothingAvailable;
}

ScriptDataProvider& CurrentScriptDataProvider()
{
    return *g_provider.load();
}
