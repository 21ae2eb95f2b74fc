#pragma once

#include <QString>

// Key paths under which the shell looks for its extensions.

// "<kind>\shellex\ContextMenuHandlers": "*" for files, "Directory", "Drive".
QString ContextMenuHandlersKey(const QString& kind);
// "CLSID\<class>" and its "InprocServer32" sub key, whose default value names the module.
QString ClassKey(const QString& classText);
QString InprocServerKey(const QString& classText);
// Under the machine's hive: one value per approved extension class.
QString ApprovedExtensionsKey();
