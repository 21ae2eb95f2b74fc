#pragma once

#include "metadata/properties/file_property_record.h"

#include <QString>

#include <cstdint>

// Lists every property that has a value for the file, appending to `records` and the two indexes (callers
// pass them empty). Returns kPropertyOk once the properties were listed, kPropertyFailed for an empty path,
// kPropertyFileNotFound when the path names nothing.
int32_t EnumerateFileProperties(const QString& path, FilePropertyList& records, FilePropertyIndex& byLabel,
                                FilePropertyIndex& byName);

// The same on a short thread of its own, joined at once.
int32_t EnumerateFilePropertiesOnThread(const QString& path, FilePropertyList& records, FilePropertyIndex& byLabel,
                                        FilePropertyIndex& byName);

// One property by canonical name or display label, reading only what that property needs (the list's
// Item Date column asks for one property per row). kPropertyFileNotFound when the path names nothing;
// then kPropertyUnknownName when the name is neither, or when the property has no value for this file.
int32_t ReadFileProperty(const QString& path, const QString& nameOrLabel, FilePropertyRecord& record);
