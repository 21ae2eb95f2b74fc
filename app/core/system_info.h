#pragma once

#include <QString>

// The operating system the program runs on. On Linux no Windows family or edition applies
// (both 0) and every Windows test is false; the version numbers are the kernel's
// (6.1.55 → major 6, minor 1, build 55), the text names the distribution and the kernel, and
// the "shell" is the Qt library that draws the program, its version in the upper 32 bits.
class SystemInfo {
public:
    // The platform id of a Linux system, beside Windows' 0 (Win32s), 1 (9x) and 2 (NT).
    static constexpr int kPlatformLinux = 4;

    SystemInfo();
    virtual ~SystemInfo();

    bool IsWindows95() const { return m_family == 1; }
    bool IsWindows98() const { return m_family == 2; }
    bool IsWindowsMe() const { return m_family == 3; }
    bool IsWindowsNT4() const { return m_family == 4; }
    bool IsWindows2000() const { return m_family == 5; }
    bool IsWindowsXP() const { return m_family == 6; }
    bool IsWindows2003() const { return m_family == 7; }
    bool IsWindowsVersion6() const { return m_family == 8; }
    bool IsWin32s() const { return m_platformId == 0; }
    bool IsWindows9x() const { return m_platformId == 1; }
    bool IsNT() const { return m_platformId == 2; }
    bool IsShellVersionAbove471() const;

    int GetBuildNumber() const { return m_build; }
    int GetMajorVersion() const { return m_major; }
    int GetMinorVersion() const { return m_minor; }
    int GetPlatformId() const { return m_platformId; }
    int GetEdition() const { return m_edition; }
    quint64 GetShellVersion() const { return m_shellVersion; }
    // Copies at most capacity - 1 characters and a terminating zero; nothing for capacity 0.
    void CopyVersionText(char16_t* buffer, int capacity) const;
    QString VersionText() const { return m_versionText; }

private:
    int m_edition = 0;
    int m_family = 0;
    QString m_versionText;
    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
    int m_platformId = kPlatformLinux;
    quint64 m_shellVersion = 0;
};

// False: Linux is not Windows NT.
bool IsWindowsNT();
