/*
 * Helpers for showing paths and text: the last path component, shortening a path to a length,
 * removing HTML tags, and splitting a path into drive, folder, name and extension. All of them
 * work on "/"-separated text alone and never touch the file system.
 */
#include "app/core/display_paths.h"

#include "engine/text/path_parts.h"

QString GetPathTitle(const QString& path)
{
    return GetLastPathComponent(path);
}

void ShortenPath(QString& path, int maxLength, bool allowNameOnly)
{
    if (path.size() <= maxLength)
        return;
    const QString name = GetPathTitle(path);
    if (name.size() > maxLength) {
        if (allowNameOnly)
            path = name;
        return;
    }
    // The head: "/" and the first folder, or the first folder of a relative path.
    const qsizetype headEnd = path.indexOf(u'/', path.startsWith(u'/') ? 1 : 0);
    const QString ellipsis = QStringLiteral("/...");
    const qsizetype nameStart = path.size() - name.size() - 1;
    // With no second "/", or with the head reaching the name, there are no folders to drop, so
    // only the name is shown.
    if (headEnd <= 0 || headEnd >= nameStart) {
        path = name;
        return;
    }
    const QString head = path.left(headEnd);
    QString rest = path.mid(headEnd);  // begins with "/"
    // The shortest possible result is head, "/...", "/" and the name; if even that is too long,
    // only the name is kept.
    if (head.size() + ellipsis.size() + 1 + name.size() > maxLength) {
        path = name;
        return;
    }
    // Each pass drops the first folder of rest, e.g. "/u/p/f.txt" becomes "/p/f.txt". The check
    // above ensures the loop stops by the time rest is "/" plus the name.
    while (head.size() + ellipsis.size() + rest.size() > maxLength)
        rest = rest.mid(rest.indexOf(u'/', 1));
    path = head + ellipsis + rest;
}

QString StripHtmlTags(const QString& text)
{
    QString stripped;
    stripped.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'<', at);
        // An unclosed "<" gives close -1, so everything from at onward is copied unchanged.
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open);
        if (close < 0) {
            stripped += QStringView(text).mid(at);
            break;
        }
        stripped += QStringView(text).mid(at, open - at);
        at = close + 1;
    }
    return stripped;
}

void SplitPathParts(bool folderOnly, const QString& path, QString& drive, QString& folder, QString& name,
                    QString& extension)
{
    drive.clear();
    qsizetype afterDrive = 0;
    // Network form "//server/share/...": the drive ends before the third "/", and with no third
    // "/" the whole path is the drive.
    if (path.startsWith(QStringLiteral("//"))) {
        const qsizetype shareSlash = path.indexOf(u'/', 2);
        const qsizetype shareEnd = shareSlash < 0 ? -1 : path.indexOf(u'/', shareSlash + 1);
        drive = shareEnd < 0 ? path : path.left(shareEnd);
        afterDrive = drive.size();
    }
    const QStringView remainder = QStringView(path).mid(afterDrive);
    if (folderOnly) {
        folder = (remainder.startsWith(u'/') ? remainder.mid(1) : remainder).toString();
        name.clear();
        extension.clear();
        return;
    }
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    folder = lastSlash < afterDrive ? QString() : path.mid(afterDrive, lastSlash - afterDrive);
    // The max keeps the name from starting inside the drive. E.g. "//srv/share" gives an empty
    // folder, name and extension.
    const QString fileName = path.mid(std::max(lastSlash + 1, afterDrive));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    name = dot < 0 ? fileName : fileName.left(dot);
    // The split is at the last dot: "a.tar.gz" gives name "a.tar" and extension "gz", and
    // ".bashrc" gives an empty name.
    extension = dot < 0 ? QString() : fileName.mid(dot + 1);
}
