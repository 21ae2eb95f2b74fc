#pragma once

#include "app/instance/shared_memory.h"

#include <QString>

// The area that the instances of the program share, with its two values: "main_hwnd", a non-zero
// token of the running main window (its process id) once that window exists, and "cmd_line", a
// command line handed over by a second start.
class CSharedData {
public:
    // In the private runtime folder; tests give a folder of their own.
    CSharedData();
    explicit CSharedData(const QString& folder);

    bool IsValid() const { return m_valid; }

    // 0 when there is no main window or the area cannot be read.
    quint32 GetMainWindow();
    bool SetMainWindow(quint32 token);
    // Up to the first zero; empty when nothing waits or the area cannot be read.
    QString GetCommandLine();
    // Cut to 32,767 characters; empty text clears the value.
    bool SetCommandLine(const QString& text);

private:
    CSharedMemory m_memory;
    bool m_valid = false;
};

inline constexpr char16_t kSharedAreaName[] = u"QMK_4c19a7e3-62d8-4f0b-9e5a-b83d17c2f064";
inline constexpr quint32 kSharedAreaSize = 66'564;
inline constexpr qsizetype kMaxHandedCommandLine = 32'767;

// The process's one shared-data area, opened on first use.
CSharedData& TheSharedData();
