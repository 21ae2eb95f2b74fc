#include "platform/fileops/xattr_copy.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace {

// Size queries and reads race with other writers; a few tries settle them.
constexpr int kSizeAttempts = 4;

int readNames(int fd, QByteArray& names)
{
    for (int attempt = 0; attempt < kSizeAttempts; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno;
        names.resize(size);
        const ssize_t read = ::flistxattr(fd, names.data(), names.size());
        if (read >= 0) {
            names.truncate(read);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

int readValue(int fd, const char* name, QByteArray& value)
{
    for (int attempt = 0; attempt < kSizeAttempts; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return errno;
        value.resize(size);
        const ssize_t read = ::fgetxattr(fd, name, value.data(), value.size());
        if (read >= 0) {
            value.truncate(read);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

}  // namespace

int copyUserAttributes(int in, int out)
{
    QByteArray names;
    if (const int error = readNames(in, names); error != 0)
        return error == ENOTSUP ? 0 : error;
    for (const QByteArray& name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        QByteArray value;
        if (const int error = readValue(in, name.constData(), value); error != 0) {
            if (error == ENODATA)
                continue;
            return error;
        }
        if (::fsetxattr(out, name.constData(), value.constData(), value.size(), 0) != 0)
            return errno == ENOTSUP ? 0 : errno;
    }
    return 0;
}
