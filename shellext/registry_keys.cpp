/*
 * Builds registry key paths by joining fixed parts with backslashes; the kind and class texts are
 * inserted as given, with no check or escaping.
 */
#include "shellext/registry_keys.h"

QString ContextMenuHandlersKey(const QString& kind)
{
    return kind + QStringLiteral("\\shellex\\ContextMenuHandlers");
}

QString ClassKey(const QString& classText)
{
    return QStringLiteral("CLSID\\") + classText;
}

QString InprocServerKey(const QString& classText)
{
    return ClassKey(classText) + QStringLiteral("\\InprocServer32");
}

QString ApprovedExtensionsKey()
{
    return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved");
}
