/*
 * Implements TestFolder's helpers. Each one builds a path inside the temporary folder, and Write
 * and MakeFifo create the entry there without reporting failure, returning the path either way.
 */
#include "test_files.h"

#include <QFile>

#include <sys/stat.h>

QString TestFolder::Path(const QString& name) const
{
    return m_dir.filePath(name);
}

QString TestFolder::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = Path(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QString TestFolder::MakeFifo(const QString& name) const
{
    const QString path = Path(name);
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return path;
}
