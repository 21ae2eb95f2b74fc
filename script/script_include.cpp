/*
 * Provides the script functions include and require, which load a library file by name and run it
 * in the calling isolate. A name becomes a path: absolute names stay as given, and relative ones
 * go beside the program when that file exists, otherwise stay as given. The file is read without
 * blocking and run under its own try-catch. The isolate's data keeps keys of libraries already
 * loaded and of those running now, so a repeated or self-including library returns at once. An
 * unreadable file is silently skipped by include and thrown by require.
 */
#include "script_include.h"

#include "platform/app_paths.h"
#include "platform/name_bytes.h"
#include "script_isolate_data.h"
#include "script_source.h"
#include "script_values.h"

#include <QDir>
#include <QFileInfo>

#include <v8-context.h>
#include <v8-exception.h>
#include <v8-script.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Beside the program first; when nothing is there, the name as given, relative to the current folder.
QString LibraryPath(const QString& name)
{
    QString path = name;
    // Backslashes become slashes, so a name written as "lib\\a.js" resolves like "lib/a.js".
    path.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(path))
        return path;
    const QString besideProgram = ScriptLibraryFolder() + path;
    // Only existence is checked. For "lib/a.js" the path is the program folder plus "/lib/a.js"
    // when that file exists; otherwise "lib/a.js" is returned unchanged, and open then resolves it
    // against the current folder.
    return ::access(NameBytes(besideProgram).constData(), F_OK) == 0 ? besideProgram : name;
}

// Never waits on a FIFO or a device that merely carries a script's name.
bool ReadLibrary(const QString& path, QByteArray& source)
{
    // O_NONBLOCK keeps open from waiting for a writer on a FIFO, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(NameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    // Running fstat on the open descriptor checks the very file that is read, which must be
    // regular and at most kScriptLibraryMaxBytes.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kScriptLibraryMaxBytes;
    if (ok) {
        source.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        // A read may return fewer bytes than asked, so the loop continues, for example 60 then 40
        // bytes for a 100-byte file. EINTR retries; an error or an early end of file fails the
        // whole read.
        while (ok && done < source.size()) {
            const ssize_t count = ::read(fd, source.data() + done, size_t(source.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            ok = count > 0;
            done += count > 0 ? count : 0;
        }
    }
    ::close(fd);
    return ok;
}

// False with `failure` empty when the script was stopped: the termination goes on instead of turning into
// a text that a script could catch.
bool RunLibrary(v8::Isolate* isolate, const QByteArray& source, v8::Local<v8::Value>& result, QString& failure)
{
    v8::TryCatch tryCatch(isolate);
    QString error;
    if (RunScriptSource(source, error, tryCatch, &result))
        return true;
    if (!tryCatch.HasTerminated())
        failure = error;
    return false;
}

void IncludeLibrary(const v8::FunctionCallbackInfo<v8::Value>& info, bool required)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 1)
        return ThrowScriptText(isolate, QStringLiteral("'include' function, bad parameters"));
    const QString name = ScriptValueText(isolate, info[0]);
    // QByteArray::toLower changes ASCII only, so "Lib.js" and "lib.js" share one key, while other
    // letters must match exactly.
    const QByteArray key = name.toUtf8().toLower();
    ScriptIsolateData* data = GetScriptIsolateData(isolate);
    if (!data)
        return ThrowScriptText(isolate, QStringLiteral("'include' function, internal map allocation error."));
    // An already loaded or still running library returns undefined, with no error and no rerun.
    if (data->includeOnce.count(key) || data->includesRunning.count(key))
        return;

    const QString path = LibraryPath(name);
    QByteArray source;
    if (!ReadLibrary(path, source)) {
        if (!required) {
            // Marking a missing optional library as done spares later includes of the same name
            // another read.
            data->includeOnce.insert(key);
            return;
        }
        return ThrowScriptText(
            isolate,
            QStringLiteral("'require' function, can not open file : %1 [location: %2]").arg(path, QDir::currentPath()));
    }

    data->includesRunning.insert(key);
    v8::Local<v8::Value> result;
    QString failure;
    const bool ran = RunLibrary(isolate, source, result, failure);
    // The key is erased whether or not the run succeeded, so a library that failed is not left
    // marked as running.
    data->includesRunning.erase(key);
    if (!ran) {
        // The inner try-catch has swallowed the termination; asking again lets it reach the script.
        if (failure.isEmpty())
            return isolate->TerminateExecution();
        return ThrowScriptText(isolate, QStringLiteral("'include' function, error: ") + failure);
    }
    // Only a successful run is remembered, so a library that threw may be included again.
    data->includeOnce.insert(key);
    info.GetReturnValue().Set(result);
}

}  // namespace

QString ScriptLibraryFolder()
{
    return AppPaths::programFolder() + u'/';
}

bool ScriptLibraryExists(const QString& name)
{
    return QFileInfo(LibraryPath(name)).isFile();
}

void ScriptInclude(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    IncludeLibrary(info, false);
}

void ScriptRequire(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    IncludeLibrary(info, true);
}
