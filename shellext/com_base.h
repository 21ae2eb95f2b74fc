#pragma once

#include <cstdint>
#include <cstring>

// The few pieces of the component object model that the extension and its host share: result
// codes, 16-byte identifiers and the base interfaces. Layouts follow the 64-bit ones, so an
// object made on one side of the library border is used through its virtual table on the other.

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;
using WCHAR = char16_t;

constexpr HRESULT hresultFromBits(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_UNEXPECTED = hresultFromBits(0x8000FFFF);
constexpr HRESULT E_NOINTERFACE = hresultFromBits(0x80004002);
constexpr HRESULT E_FAIL = hresultFromBits(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = hresultFromBits(0x8007000E);
constexpr HRESULT E_INVALIDARG = hresultFromBits(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = hresultFromBits(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresultFromBits(0x80040111);
constexpr HRESULT SELFREG_E_CLASS = hresultFromBits(0x80040201);

constexpr bool Succeeded(HRESULT result)
{
    return result >= 0;
}

struct GUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
using IID = GUID;
using CLSID = GUID;

// Identifiers compare as 16-byte values.
inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
