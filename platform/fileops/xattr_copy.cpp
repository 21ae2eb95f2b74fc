#include "platform/fileops/xattr_copy.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace {

// Sizes can change between the query and the read; a few tries settle a race with a writer.
constexpr int kSizeAttempts = 4;

// `read` is a list or get call: with a null buffer it gives the size, else the bytes read.
template <typename Read> int readSized(QByteArray& bytes, Read read)
{
    for (int attempt = 0; attempt < kSizeAttempts; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return errno;
        bytes.resize(size);
        const ssize_t done = read(bytes.data(), bytes.size());
        if (done >= 0) {
            bytes.truncate(done);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

}  // namespace

int copyExtendedAttributes(int in, int out)
{
    QByteArray names;
    if (const int error = readSized(names, [in](char* buffer, size_t size) { return ::flistxattr(in, buffer, size); });
        error != 0)
        return error == ENOTSUP ? 0 : error;
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        const int error = readSized(
            value, [in, &name](char* buffer, size_t size) { return ::fgetxattr(in, name.constData(), buffer, size); });
        if (error == ENODATA)
            continue;
        const bool userSpace = name.startsWith("user.");
        if (error != 0) {
            if (userSpace)
                return error;
            continue;
        }
        if (::fsetxattr(out, name.constData(), value.constData(), value.size(), 0) == 0 || errno == ENOTSUP)
            continue;
        // Security labels, capabilities and trusted attributes may need rights the user lacks.
        if (userSpace || (errno != EPERM && errno != EACCES && errno != EINVAL))
            return errno;
    }
    return 0;
}
