/*
 * Runs an undo script under a given shell and returns its exit code, or -1 if the script cannot be
 * written. The script is written into a new temporary folder, which is removed with its files on
 * return. The shell's standard output goes to a file in that folder, which is read back into
 * `output`.
 */
#include "tests/engine/rename/undo_script_run.h"

#include "child_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

int RunUndoScript(const QByteArray& shell, const QByteArray& script, QByteArray* output)
{
    const QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("undo.sh")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return -1;
    file.close();
    const QByteArray outputPath = QFile::encodeName(folder.filePath(QStringLiteral("output")));
    const int out = ::open(outputPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int code = WaitForProgram(StartProgram({shell, QFile::encodeName(file.fileName())}, out));
    ::close(out);
    if (output) {
        QFile written(QFile::decodeName(outputPath));
        *output = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    }
    return code;
}
