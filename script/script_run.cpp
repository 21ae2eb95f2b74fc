#include "script_run.h"

#include "script_engine.h"
#include "script_globals.h"
#include "script_include.h"
#include "script_isolate_data.h"
#include "script_isolate_limits.h"
#include "script_source.h"
#include "script_state.h"
#include "script_values.h"
#include "script_watchdog.h"

#include <QRegularExpression>

#include <v8-context.h>
#include <v8-message.h>
#include <v8-persistent-handle.h>
#include <v8-script.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <system_error>

namespace {

// A script that calls back into a run of its own thread (an alert whose message loop starts another
// preview) would wait on the lock it holds.
thread_local bool t_insideRun = false;

QString CancelledText()
{
    return QStringLiteral("Script stopped: the run was cancelled.");
}

QString StopText(v8::Isolate* isolate)
{
    const ScriptIsolateData* data = GetScriptIsolateData(isolate);
    switch (data ? data->stopReason.load() : ScriptStopReason::None) {
    case ScriptStopReason::TimeLimit:
        return QStringLiteral("Script stopped: it ran longer than %1 seconds.")
            .arg(double(ScriptWatchdog::TimeLimit().count()) / 1000.0);
    case ScriptStopReason::HeapLimit:
        return QStringLiteral("Script stopped: it used more than %1 MB of memory.").arg(kScriptHeapLimitBytes >> 20);
    case ScriptStopReason::Cancelled:
        return CancelledText();
    case ScriptStopReason::None:
        break;
    }
    return QStringLiteral("Script stopped.");
}

QByteArray Utf8Text(v8::Isolate* isolate, v8::Local<v8::Value> value)
{
    const v8::String::Utf8Value text(isolate, value);
    return *text ? QByteArray(*text, text.length()) : QByteArrayLiteral("<string conversion failed>");
}

QString ErrorText(v8::Isolate* isolate, const v8::TryCatch& tryCatch)
{
    return QString::fromUtf8(FormatScriptException(isolate, tryCatch));
}

QString WithSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\') ? path : path + u'/';
}

QString WithoutDot(const QString& extension)
{
    return extension.startsWith(u'.') ? extension.sliced(1) : extension;
}

// The normal form of one text of the item. Items of one folder share their folder, extension and
// subfolder, so the form made for the item before serves again instead of a new text per item.
class NormalForm {
public:
    using Normalise = QString (*)(const QString&);
    explicit NormalForm(Normalise normalise) : m_normalise(normalise) { }

    const QString& Of(const QString& text)
    {
        if (!m_made || text != m_text) {
            m_text = text;
            m_normal = m_normalise(text);
            m_made = true;
        }
        return m_normal;
    }

private:
    Normalise m_normalise;
    QString m_text;
    QString m_normal;
    bool m_made = false;
};

// A text that already holds the new one's characters (the same data, or both empty) keeps them: counting
// references is most of what copying an item costs, and an item shares most texts with the one before.
void Share(QString& text, const QString& with)
{
    if (text.constData() != with.constData() || text.size() != with.size())
        text = with;
}

// Copies the item into `current` with its texts in normal form. Folder and subfolder are real paths, whose
// trailing blanks Linux keeps; the typed location is trimmed. Called under ScriptRunLock, which guards the
// forms kept.
void CopyNormalItem(const ScriptItemInfo& item, ScriptItemInfo& current)
{
    static NormalForm folder(WithSeparator);
    static NormalForm extension(WithoutDot);
    static NormalForm originalExtension(WithoutDot);
    static NormalForm location([](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? trimmed : WithSeparator(trimmed);
    });
    static NormalForm subfolder([](const QString& text) { return text.isEmpty() ? text : WithSeparator(text); });
    // The item's eight texts, then its numbers as laid out: a field added to the item trips this.
    static_assert(sizeof(ScriptItemInfo) == 8 * sizeof(QString) + 48, "every field of the item is copied here");
    Share(current.name, item.name);
    Share(current.originalName, item.originalName);
    Share(current.folder, folder.Of(item.folder));
    Share(current.extension, extension.Of(item.extension));
    Share(current.originalExtension, originalExtension.Of(item.originalExtension));
    Share(current.numberText, item.numberText);
    Share(current.location, location.Of(item.location));
    Share(current.subfolder, subfolder.Of(item.subfolder));
    current.autoDate = item.autoDate;
    current.isFolder = item.isFolder;
    current.row = item.row;
    current.counter = item.counter;
    current.rowRecord = item.rowRecord;
    current.extractExif = item.extractExif;
    current.includeSugar = item.includeSugar;
    current.includeDate = item.includeDate;
}

// Watches the run and leaves the isolate able to run again, whatever stopped it.
class WatchedRun {
public:
    WatchedRun(v8::Isolate* isolate, ScriptIsolateData& data) : m_isolate(isolate), m_data(data)
    {
        ClearTermination();
        ScriptWatchdog::Arm(isolate);
        t_insideRun = true;
    }
    ~WatchedRun()
    {
        t_insideRun = false;
        ScriptWatchdog::Disarm();
        ClearTermination();
    }
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;

private:
    // Every termination the host asks for names its reason first, so a run without one has nothing to
    // clear, and the item skips the engine's lock that clearing takes. A cancelled isolate stays stopped.
    void ClearTermination()
    {
        if (m_data.stopReason.load() == ScriptStopReason::None || m_data.cancelled)
            return;
        m_isolate->CancelTerminateExecution();
        m_data.stopReason = ScriptStopReason::None;
    }

    v8::Isolate* m_isolate;
    ScriptIsolateData& m_data;
};

// Sugar's methods sit in its namespaces until extended onto the built-in types, where a script writer calls
// them: name.capitalize(), new Date().format('{yyyy}').
constexpr char kSugarOntoBuiltIns[] =
    "if (typeof Sugar !== 'undefined' && typeof Sugar.extend === 'function') Sugar.extend();";

bool Preload(ScriptIsolateData& data, bool& loaded, const char* library, QString& error, v8::TryCatch& tryCatch,
             const char* afterLoad = "")
{
    if (loaded)
        return true;
    loaded = true;
    if (!ScriptLibraryExists(QString::fromLatin1(library))) {
        data.missingLibraries.append(QString::fromLatin1(library));
        return true;
    }
    if (RunScriptSource(QByteArrayLiteral("require ('") + library + "');", error, tryCatch)
        && (!*afterLoad || RunScriptSource(QByteArray(afterLoad), error, tryCatch)))
        return true;
    // Reported by this run alone: the batch's later items run without the library instead of each
    // failing with the same text.
    if (!tryCatch.HasTerminated())
        data.brokenLibraries.append(QString::fromLatin1(library));
    else
        loaded = false;
    return false;
}

// A script that fails after a library could not be loaded most likely failed for that reason.
void MentionMissingLibraries(const ScriptIsolateData& data, QString& error)
{
    for (const QString& library : data.missingLibraries)
        error += QStringLiteral("\n%1 is missing from %2; scripts run without it.").arg(library, ScriptLibraryFolder());
    for (const QString& library : data.brokenLibraries)
        error += QStringLiteral("\n%1 could not be loaded; scripts run without it.").arg(library);
}

}  // namespace

struct CompiledRenameScript::Handle {
    v8::Global<v8::Script> script;
    // A script that may declare a top-level let, const or class runs once as compiled: V8 ends the process
    // when the same compiled script declares them again, where a script compiled afresh throws.
    bool mayDeclareLexically = false;
    mutable bool ran = false;
};

CompiledRenameScript::CompiledRenameScript() = default;
CompiledRenameScript::~CompiledRenameScript() = default;
CompiledRenameScript::CompiledRenameScript(CompiledRenameScript&&) noexcept = default;
CompiledRenameScript& CompiledRenameScript::operator=(CompiledRenameScript&&) noexcept = default;

void CompiledRenameScript::Reset(std::unique_ptr<Handle> handle)
{
    m_handle = std::move(handle);
}

namespace {

// Whether the text holds one of the words that start a lexical declaration, wherever it stands.
bool MayDeclareLexically(const QString& text)
{
    static const QRegularExpression words(QStringLiteral("(?<![\\w$])(let|const|class)(?![\\w$])"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return text.contains(words);
}

// Runs the compiled script, or the text compiled for this run alone.
bool RunCompiledOrText(const QString& text, const CompiledRenameScript* compiled, v8::Local<v8::Value>& result)
{
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    const v8::Local<v8::Context> context = isolate->GetCurrentContext();
    const CompiledRenameScript::Handle* handle = compiled ? compiled->Get() : nullptr;
    if (compiled && !handle)
        return false;
    v8::Local<v8::Script> script;
    if (handle && !(handle->mayDeclareLexically && handle->ran))
        script = handle->script.Get(isolate);
    else if (!v8::Script::Compile(context, ToScriptString(isolate, text)).ToLocal(&script))
        return false;
    if (handle)
        handle->ran = true;
    return script->Run(context).ToLocal(&result);
}

// A source line longer than this (a library written as one line) is shown only around the error: the
// whole of it would bury the error and its place in the message.
constexpr qsizetype kLongestSourceLine = 240;
constexpr qsizetype kExcerptSide = 100;

QByteArray SourceExcerpt(const QByteArray& line, int startColumn, int endColumn)
{
    if (line.size() <= kLongestSourceLine)
        return line;
    const QString text = QString::fromUtf8(line);
    if (text.size() <= kLongestSourceLine)
        return line;
    // The columns count UTF-16 units, as QString does.
    const qsizetype from = std::clamp<qsizetype>(startColumn - kExcerptSide, 0, text.size());
    const qsizetype to = std::clamp<qsizetype>(std::max(endColumn, startColumn) + kExcerptSide, from, text.size());
    QString excerpt = text.mid(from, to - from);
    if (from > 0)
        excerpt.prepend(QStringLiteral("…"));
    if (to < text.size())
        excerpt.append(QStringLiteral("…"));
    return excerpt.toUtf8();
}

}  // namespace

QByteArray FormatScriptException(v8::Isolate* isolate, const v8::TryCatch& tryCatch)
{
    if (tryCatch.HasTerminated())
        return StopText(isolate).toUtf8();
    QByteArray exception = Utf8Text(isolate, tryCatch.Exception());
    const v8::Local<v8::Message> message = tryCatch.Message();
    if (message.IsEmpty())
        return exception;
    const v8::Local<v8::Context> context = isolate->GetCurrentContext();
    v8::Local<v8::String> sourceLine;
    const QByteArray line = message->GetSourceLine(context).ToLocal(&sourceLine)
                                ? Utf8Text(isolate, sourceLine)
                                : QByteArrayLiteral("<string conversion failed>");
    const int start = message->GetStartColumn();
    const int end = message->GetEndColumn();
    return exception + " in : " + SourceExcerpt(line, start, end)
           + " [Line:" + QByteArray::number(message->GetLineNumber(context).FromMaybe(0))
           + " Start:" + QByteArray::number(start) + " End:" + QByteArray::number(end) + "]";
}

bool RunScriptSource(const QByteArray& source, QString& error, v8::TryCatch& tryCatch, v8::Local<v8::Value>* result)
{
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    const v8::Local<v8::Context> context = isolate->GetCurrentContext();
    v8::Local<v8::String> text;
    v8::Local<v8::Script> script;
    v8::Local<v8::Value> value;
    if (v8::String::NewFromUtf8(isolate, source.constData(), v8::NewStringType::kNormal, int(source.size()))
            .ToLocal(&text)
        && v8::Script::Compile(context, text).ToLocal(&script) && script->Run(context).ToLocal(&value)) {
        if (result)
            *result = value;
        return true;
    }
    error = ErrorText(isolate, tryCatch);
    return false;
}

bool CompileRenameScript(const QString& script, QString& error, CompiledRenameScript& compiled)
{
    compiled.Reset();
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    if (!GetScriptIsolateData(isolate) || !isolate->InContext()) {
        error = QStringLiteral("No JavaScript engine is free for this thread.");
        return false;
    }
    v8::TryCatch tryCatch(isolate);
    v8::Local<v8::Script> result;
    if (!v8::Script::Compile(isolate->GetCurrentContext(), ToScriptString(isolate, script)).ToLocal(&result)) {
        error = ErrorText(isolate, tryCatch);
        return false;
    }
    auto handle = std::make_unique<CompiledRenameScript::Handle>();
    handle->script.Reset(isolate, result);
    handle->mayDeclareLexically = MayDeclareLexically(script);
    compiled.Reset(std::move(handle));
    return true;
}

bool RunRenameScript(const QString& script, const ScriptItemInfo& item, QString& newName, QString& newExt,
                     QString& newLocation, QString& error, bool* keep, const CompiledRenameScript* compiled)
{
    if (!IsScriptEngineReady()) {
        error = QStringLiteral("Error initializing QMK JavaScript module");
        return false;
    }
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    ScriptIsolateData* data = GetScriptIsolateData(isolate);
    // Asked without making a handle: a handle made here would outlive the run in the caller's scope,
    // one per item, and every garbage collection of the batch would visit them all.
    if (!data || !isolate->InContext()) {
        error = QStringLiteral("No JavaScript engine is free for this thread.");
        return false;
    }
    std::unique_lock lock(ScriptRunLock, std::defer_lock);
    try {
        // The free lock is taken without reading the clock that a timed wait needs.
        if (t_insideRun || (!lock.try_lock() && !lock.try_lock_for(ScriptRunLockTimeout()))) {
            error = QStringLiteral("Failed acquiring javascript renaming lock. Timeout.");
            return false;
        }
    } catch (const std::system_error&) {
        error = QStringLiteral("Failed acquiring javascript renaming lock.");
        return false;
    }

    CopyNormalItem(item, CurrentScriptItem);
    const ScriptItemInfo& current = CurrentScriptItem;
    if (keep)
        *keep = false;
    Share(ScriptOutputs.newName, current.name);
    Share(ScriptOutputs.newExt, current.extension);
    Share(ScriptOutputs.newLocation, current.location);

    v8::HandleScope handles(isolate);
    const v8::Local<v8::Context> context = isolate->GetCurrentContext();
    SetScriptCounter(context, uint32_t(current.counter));
    v8::TryCatch tryCatch(isolate);
    const WatchedRun watched(isolate, *data);
    // Checked once the run is armed, so that a cancel arriving from now on terminates it.
    if (data->cancelled) {
        error = CancelledText();
        return false;
    }
    if ((current.includeSugar && !Preload(*data, data->sugarLoaded, "js/sugar.js", error, tryCatch, kSugarOntoBuiltIns))
        || (current.includeDate && !Preload(*data, data->dateLoaded, "js/date.js", error, tryCatch)))
        return false;

    v8::Local<v8::Value> result;
    if (!RunCompiledOrText(script, compiled, result)) {
        error = ErrorText(isolate, tryCatch);
        MentionMissingLibraries(*data, error);
        return false;
    }

    const bool keepItem = result->BooleanValue(isolate);
    const QString& extension = keepItem ? ScriptOutputs.newExt : current.extension;
    if (keepItem) {
        newName = ScriptOutputs.newName.isEmpty() ? current.name : ScriptOutputs.newName;
        newLocation = current.location.isEmpty() ? QString() : ScriptOutputs.newLocation;
    } else {
        newName = current.name;
        newLocation = current.location;
    }
    // The item's own dotted extension is shared rather than built again for every item.
    if (extension.isEmpty())
        newExt.clear();
    else if (extension == current.extension && item.extension.startsWith(u'.'))
        newExt = item.extension;
    else
        newExt = u'.' + extension;
    if (keep)
        *keep = keepItem;
    return true;
}
