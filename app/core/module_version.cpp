/*
 * Builds the program's version block from the compiled-in QMK_VERSION numbers and answers for no
 * other module. It also reads a shared library's version through that library's exported function.
 * LoadVersionInfo resets every field first, then fills the fixed info and the string table only
 * for the program's own name. GetValue reads that table and answers empty until a load has
 * succeeded.
 */
#include "app/core/module_version.h"
#include "platform/name_bytes.h"

#include <dlfcn.h>

namespace {

// Major in the upper 16 bits, minor in the lower: version 2.5.x gives 0x00020005.
constexpr std::uint32_t kVersionMS = (QMK_VERSION_MAJOR << 16) | QMK_VERSION_MINOR;
// The patch sits in the upper half and the lower half stays 0, matching the trailing ".0" of
// versionText.
constexpr std::uint32_t kVersionLS = (QMK_VERSION_PATCH << 16);

QString versionText()
{
    return QStringLiteral("%1.%2.%3.0").arg(QMK_VERSION_MAJOR).arg(QMK_VERSION_MINOR).arg(QMK_VERSION_PATCH);
}

bool isProgramName(const QString& name)
{
    return name.isEmpty() || name.compare(QStringLiteral("Quillmark"), Qt::CaseInsensitive) == 0
           || name.compare(QStringLiteral("Quillmark.exe"), Qt::CaseInsensitive) == 0;
}

}  // namespace

CModuleVersion::CModuleVersion() = default;

CModuleVersion::~CModuleVersion() = default;

bool CModuleVersion::LoadVersionInfo(const QString& moduleName)
{
    // Cleared before the name test, so a refused name also drops whatever an earlier load left.
    m_language = 0;
    m_codePage = 1252;
    m_fixed = VS_FIXEDFILEINFO();
    m_block.clear();
    m_loaded = false;
    if (!isProgramName(moduleName))
        return false;

    m_fixed.dwSignature = kFixedFileInfoSignature;
    m_fixed.dwStrucVersion = 0x00010000;
    m_fixed.dwFileVersionMS = m_fixed.dwProductVersionMS = kVersionMS;
    m_fixed.dwFileVersionLS = m_fixed.dwProductVersionLS = kVersionLS;
    m_fixed.dwFileType = 1;  // an application
    m_codePage = 1200;
    m_block = {
        {QStringLiteral("ProductName"), QStringLiteral("Quillmark")},
        {QStringLiteral("ProductVersion"), versionText()},
        {QStringLiteral("FileVersion"), versionText()},
        {QStringLiteral("FileDescription"), QStringLiteral("Quillmark")},
        {QStringLiteral("CompanyName"), QStringLiteral("Korvath Software")},
        {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright © Korvath Software")},
        {QStringLiteral("InternalName"), QStringLiteral("Quillmark")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("quillmark")},
    };
    m_loaded = true;
    return m_fixed.dwSignature == kFixedFileInfoSignature;
}

QString CModuleVersion::GetValue(const QString& key) const
{
    return m_loaded ? m_block.value(key) : QString();
}

bool GetDllVersion(const QString& libraryName, DLLVERSIONINFO& info)
{
    // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
    // rather than inside the call.
    void* library = ::dlopen(NameBytes(libraryName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    using DllGetVersionFunction = std::int32_t (*)(DLLVERSIONINFO*);
    auto function = reinterpret_cast<DllGetVersionFunction>(::dlsym(library, "DllGetVersion"));
    if (!function)
        return false;
    // Set just before the call, replacing whatever the caller left in cbSize.
    info.cbSize = sizeof(DLLVERSIONINFO);
    // The result is read as a signed status: zero and above succeed, any negative value fails.
    return function(&info) >= 0;
}
