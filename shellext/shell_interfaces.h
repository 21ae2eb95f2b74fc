#pragma once

#include "shellext/com_base.h"
#include "shellext/drop_files.h"
#include "shellext/shell_menu.h"

#include <cstdint>

// The shell's side of a context-menu extension: the selection as a data object, the menu, the
// invocation record and the two interfaces a handler implements.

using UINT_PTR = std::uintptr_t;
using HWND = void*;
using HKEY = void*;
using ITEMIDLIST = void;

constexpr IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IShellExtInit = {0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr std::uint16_t CF_HDROP = 15;
constexpr std::uint32_t DVASPECT_CONTENT = 1;
constexpr std::uint32_t TYMED_HGLOBAL = 1;

struct FORMATETC {
    std::uint16_t cfFormat;
    void* ptd;
    std::uint32_t dwAspect;
    std::int32_t lindex;
    std::uint32_t tymed;
};

struct STGMEDIUM {
    std::uint32_t tymed;
    HDROP hGlobal;
    IUnknown* pUnkForRelease;
};

// Frees the drop list, or leaves that to the object that lent it.
void ReleaseStgMedium(STGMEDIUM* medium);

struct IDataObject : IUnknown {
    virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;

protected:
    ~IDataObject() = default;
};

constexpr UINT CMF_DEFAULTONLY = 0x1;

constexpr UINT GCS_VERBA = 0;
constexpr UINT GCS_HELPTEXTA = 1;
constexpr UINT GCS_VALIDATEA = 2;
constexpr UINT GCS_VERBW = 4;
constexpr UINT GCS_HELPTEXTW = 5;
constexpr UINT GCS_VALIDATEW = 6;

constexpr std::uint32_t CMIC_MASK_FLAG_NO_UI = 0x400;
constexpr std::uint32_t CMIC_MASK_UNICODE = 0x4000;

struct CMINVOKECOMMANDINFO {
    std::uint32_t cbSize;
    std::uint32_t fMask;
    HWND hwnd;
    const char* lpVerb;  // a text, or a command offset below 0x10000 in place of a pointer
    const char* lpParameters;
    const char* lpDirectory;
    std::int32_t nShow;
    std::uint32_t dwHotKey;
    void* hIcon;
};

struct POINT {
    std::int32_t x;
    std::int32_t y;
};

struct CMINVOKECOMMANDINFOEX {
    std::uint32_t cbSize;
    std::uint32_t fMask;
    HWND hwnd;
    const char* lpVerb;
    const char* lpParameters;
    const char* lpDirectory;
    std::int32_t nShow;
    std::uint32_t dwHotKey;
    void* hIcon;
    const char* lpTitle;
    const WCHAR* lpVerbW;
    const WCHAR* lpParametersW;
    const WCHAR* lpDirectoryW;
    const WCHAR* lpTitleW;
    POINT ptInvoke;
};

// A verb field that holds a command offset rather than a text.
inline bool IsCommandOffset(const void* verb)
{
    return reinterpret_cast<std::uintptr_t>(verb) < 0x10000;
}

struct IContextMenu : IUnknown {
    virtual HRESULT QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) = 0;
    virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) = 0;
    virtual HRESULT GetCommandString(UINT_PTR offset, UINT type, UINT* reserved, char* buffer, UINT size) = 0;

protected:
    ~IContextMenu() = default;
};

struct IShellExtInit : IUnknown {
    virtual HRESULT Initialize(const ITEMIDLIST* folder, IDataObject* data, HKEY progIdKey) = 0;

protected:
    ~IShellExtInit() = default;
};
