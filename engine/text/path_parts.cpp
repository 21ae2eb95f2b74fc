/*
 * Cuts names and "/" paths at their last dot or slash, each with a single lastIndexOf.
 * GetParentFolder handles the root and the first level itself. KeepLastFolderLevels relies on
 * SplitString dropping empty pieces.
 */
#include "engine/text/path_parts.h"

#include "engine/text/text_splitting.h"

QString GetExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "archive.tar.gz" gives ".gz", and ".bashrc" gives the whole name.
    return dot < 0 ? QString() : name.mid(dot);
}

QString GetNameWithoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString GetFolderPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString GetFileNamePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.mid(slash + 1);
}

QString GetLastPathComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString GetParentFolder(const QString& path)
{
    // An empty path and "/" come back unchanged.
    if (path.isEmpty() || path == u"/")
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    // "/usr" gives "/", while "a/b/" gives "a/b".
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString KeepLastFolderLevels(const QString& folder, const QString& separator, int levels)
{
    if (levels <= 0)
        return QString();
    // A POSIX path has no drive piece to skip: every folder name may be used.
    const QStringList pieces = SplitString(folder, QStringLiteral("/"));
    QString result;
    int used = 0;
    for (qsizetype i = pieces.size() - 1; i >= 0 && used < levels; --i, ++used)
        result = used == 0 ? pieces[i] : pieces[i] + separator + result;
    return result;
}
