#pragma once

#include <QString>

#include <cstdint>

// A row of the file list; defined by the file list, only carried here and handed back to the provider.
struct ListItemData;

// One item as a renaming script or a listing condition sees it. Copies are plain member-wise copies; the
// script run copies field by field (CopyNormalItem), so a new field goes there too.
struct ScriptItemInfo {
    QString name;
    QString originalName;
    QString folder;
    QString extension;  // dot included
    QString originalExtension;
    QString numberText;
    QString location;
    QString subfolder;
    std::int64_t autoDate = 0;  // seconds since 1970, 0 = none
    int isFolder = 0;
    int row = 0;
    int counter = 0;
    const ListItemData* rowRecord = nullptr;
    int extractExif = 0;
    int includeSugar = 0;
    int includeDate = 0;

    void Reset() { *this = ScriptItemInfo(); }
};
