#pragma once

#include <QMap>
#include <QString>

#include <cstdint>
#include <vector>

// One property of a file: canonical name (such as "System.Size"), display value, display label.
struct FilePropertyRecord {
    QString canonicalName;
    QString displayValue;
    QString displayLabel;
};

using FilePropertyList = std::vector<FilePropertyRecord>;
// Label or canonical name to the index of its record; the first record of a name keeps the entry.
using FilePropertyIndex = QMap<QString, int>;

// Statuses in the HRESULT style of the property functions.
inline constexpr int32_t kPropertyOk = 0;
inline constexpr int32_t kPropertyFailed = static_cast<int32_t>(0x80004005u);  // E_FAIL
inline constexpr int32_t kPropertyInvalidArgument = static_cast<int32_t>(0x80070057u);  // E_INVALIDARG
inline constexpr int32_t kPropertyFileNotFound = static_cast<int32_t>(0x80070002u);  // no such file
inline constexpr int32_t kPropertyUnknownName = static_cast<int32_t>(0x8002802Bu);  // TYPE_E_ELEMENTNOTFOUND
