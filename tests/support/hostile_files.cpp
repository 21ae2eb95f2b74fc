/*
 * Makes a FIFO or a link to /dev/zero under the path's native name.
 */
#include "hostile_files.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool PlantHostileFile(HostileFile kind, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (kind == HostileFile::Fifo)
        return ::mkfifo(native.constData(), 0600) == 0;
    // Every kind other than Fifo makes the link. Either call fails if the name already exists.
    return ::symlink("/dev/zero", native.constData()) == 0;
}
