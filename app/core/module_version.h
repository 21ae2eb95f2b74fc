#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

// Fixed version facts of a module, laid out as the version resources of the program have them.
struct VS_FIXEDFILEINFO {
    std::uint32_t dwSignature = 0;
    std::uint32_t dwStrucVersion = 0;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// The version block of the program, compiled in: "ProductName", "ProductVersion",
// "FileVersion", "FileDescription", "CompanyName", "LegalCopyright", "InternalName" and
// "OriginalFilename".
class CModuleVersion {
public:
    CModuleVersion();
    virtual ~CModuleVersion();

    // An empty name, or the program's own, loads the program's block; no other module carries
    // one here, so any other name gives false.
    bool LoadVersionInfo(const QString& moduleName = {});
    // Empty when nothing is loaded or the block lacks the key.
    QString GetValue(const QString& key) const;

    const VS_FIXEDFILEINFO& FixedInfo() const { return m_fixed; }
    std::uint16_t Language() const { return m_language; }
    std::uint16_t CodePage() const { return m_codePage; }

private:
    VS_FIXEDFILEINFO m_fixed;
    QHash<QString, QString> m_block;
    bool m_loaded = false;
    std::uint16_t m_language = 0;
    std::uint16_t m_codePage = 1252;
};

// The record a library's exported "DllGetVersion" fills; cbSize must be set by the caller.
struct DLLVERSIONINFO {
    std::uint32_t cbSize = sizeof(DLLVERSIONINFO);
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformID = 0;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

// Loads the shared library (it stays loaded) and asks its exported "DllGetVersion";
// false when the library or the export is missing or the call fails.
bool GetDllVersion(const QString& libraryName, DLLVERSIONINFO& info);
