#pragma once

#include "shellext/server_exports.h"

#include <QString>

// An extension module loaded into this process, with its exports. It is unloaded when it says
// it may be, as the shell does; a module that still has live objects stays.
class ExtensionModule {
public:
    explicit ExtensionModule(const QString& path);
    ~ExtensionModule();
    ExtensionModule(const ExtensionModule&) = delete;
    ExtensionModule& operator=(const ExtensionModule&) = delete;

    // Empty when the module and all its exports were found, else why not.
    QString error() const { return m_error; }

    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;
    DllRegisterServerFunction registerServer = nullptr;
    DllRegisterServerFunction unregisterServer = nullptr;

private:
    void* m_handle = nullptr;
    QString m_error;
};
