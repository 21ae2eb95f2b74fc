#include "engine/text/module_paths.h"

#include "engine/text/path_parts.h"

#include <QFileInfo>

QString GetModulePath()
{
    // /proc/self/exe works without a QCoreApplication, which start-up code runs before.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString GetModuleFolder()
{
    const QString path = GetModulePath();
    return path.left(path.lastIndexOf(u'/')) + u'/';
}

QString GetHelpFilePath()
{
    // Only a dot in the file name counts: a dot in a folder name is not an extension.
    const QString path = GetModulePath();
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString stem = dot > slash ? path.left(dot) : path;
    return stem + QStringLiteral(".chm");
}
