/*
 * Turns a ".desktop" link file into the local path it points at. The name must end in ".desktop",
 * and the path must be a regular file of at most 64 KiB. The "[Desktop Entry]" group is then
 * scanned for its Type and URL keys. The URL's local path comes back only when Type is Link.
 */
#include "desktop_link_file.h"
#include "platform/name_bytes.h"

#include <QFile>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Link files are a few lines; anything longer is no link worth reading.
constexpr qint64 kLargestLinkFile = 64 * 1024;

}  // namespace

QString ResolveDesktopLink(const QString& path)
{
    if (!path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        return {};
    struct stat status;
    // stat follows symbolic links, so a symlink to a link file is read as well; a missing path, a
    // folder or an oversized file gives empty.
    if (stat(NameBytes(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > kLargestLinkFile)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.read(kLargestLinkFile);

    bool inEntry = false;
    bool isLink = false;
    QString url;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Each group header starts a new group; only keys inside "[Desktop Entry]" count.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // A repeated key keeps its last value: "Type=Link" followed by "Type=Application" leaves
        // isLink false.
        if (key == "Type")
            isLink = value == "Link";
        else if (key == "URL")
            url = QString::fromUtf8(value);
    }
    if (!isLink)
        return {};
    const QUrl target(url);
    return target.isLocalFile() ? target.toLocalFile() : QString();
}
