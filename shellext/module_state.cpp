#include "shellext/module_state.h"
#include "platform/name_bytes.h"

#include <QFileInfo>

#include <dlfcn.h>

int g_objectCount = 0;
int g_lockCount = 0;
SHELLMENUITEM g_menuItems;

QString ModuleFilePath()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&ModuleFilePath), &info) == 0 || !info.dli_fname)
        return {};
    const QString name = NameText(info.dli_fname);
    // A program, rather than a library, may be named as it was started, relative to a folder
    // it has since left.
    if (!name.startsWith(u'/'))
        return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).canonicalFilePath();
    return QFileInfo(name).canonicalFilePath();
}

namespace {

// Loading and unloading the module: defined after the state above, so it is built after it and
// gone before it.
struct ModuleLifetime {
    ModuleLifetime()
    {
        g_objectCount = 0;
        g_lockCount = 0;
        LoadMenuItems();
    }
    ~ModuleLifetime() { FreeMenuItems(); }
};

const ModuleLifetime g_moduleLifetime;

}  // namespace
