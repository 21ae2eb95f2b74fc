#include "file_contents.h"

#include "platform/name_bytes.h"

#include <fcntl.h>
#include <unistd.h>

QByteArray ReadFileBytes(const QString& path)
{
    // By the path's own bytes: a name that is not UTF-8 must not read some other file.
    QByteArray bytes;
    const int fd = ::open(NameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char block[4096];
    for (ssize_t got = 0; (got = ::read(fd, block, sizeof block)) > 0;)
        bytes.append(block, got);
    ::close(fd);
    return bytes;
}

QString ReadFileText(const QString& path)
{
    return QString::fromUtf8(ReadFileBytes(path));
}
