/*
 * Loads an extension module with dlopen and looks up its four exported entry points, keeping any
 * failure as the error text. The destructor closes the handle unless the module's DllCanUnloadNow
 * answers something other than S_OK.
 */
#include "shellext/host/extension_module.h"
#include "platform/name_bytes.h"

#include <dlfcn.h>

namespace {

template <typename Function> bool resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

}  // namespace

ExtensionModule::ExtensionModule(const QString& path)
{
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than on a
    // later call. RTLD_LOCAL keeps the module's symbols out of lookups for modules loaded later.
    m_handle = ::dlopen(NameBytes(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QString::fromLocal8Bit(::dlerror());  // NOLINT(concurrency-mt-unsafe): the host loads on one thread
        return;
    }
    // The first missing export stops the lookups, and the pointers after it stay null.
    if (!resolve(m_handle, "DllGetClassObject", getClassObject) || !resolve(m_handle, "DllCanUnloadNow", canUnloadNow)
        || !resolve(m_handle, "DllRegisterServer", registerServer)
        || !resolve(m_handle, "DllUnregisterServer", unregisterServer))
        m_error = QStringLiteral("%1 is not a shell extension").arg(path);
}

ExtensionModule::~ExtensionModule()
{
    if (m_handle && (!canUnloadNow || canUnloadNow() == S_OK))
        ::dlclose(m_handle);
}
