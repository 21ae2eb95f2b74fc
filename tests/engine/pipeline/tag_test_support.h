/*
 * Provides a fake tag value source and a helper that lists rows for the tag tests. FakeTagValues
 * copies its configured maps out on every read and records each path asked. It counts EXIF and
 * property reads so tests can check how often a source is read. The readable flags set only the
 * return value: the maps are copied out even when a read reports failure. AddTagRow appends one
 * row through AppendRows and returns a reference to the moved object, which the list now owns.
 */
#pragma once

#include "engine/tag_value_source.h"
#include "filelist/model/shell_list_model.h"

#include <QDir>

#include <memory>
#include <vector>

// Values for the tags, with a count of the reads asked for.
class FakeTagValues : public ITagValueSource {
public:
    bool ReadExifValues(const QString& path, TagValueMap& values) override
    {
        ++exifReads;
        pathsAsked.append(path);
        values = exif;
        return exifReadable;
    }
    bool ReadFileProperties(const QString& path, TagValueMap& byName, TagValueMap& byLabel) override
    {
        ++propertyReads;
        pathsAsked.append(path);
        byName = propertiesByName;
        byLabel = propertiesByLabel;
        return propertiesReadable;
    }
    bool ReadFileDigest(const QString& path, const QString& tag, QString& digest) override
    {
        // Digest reads are not counted; a tag missing from the map reports failure and leaves the
        // digest untouched.
        pathsAsked.append(path);
        if (!digests.contains(tag))
            return false;
        digest = digests.value(tag);
        return true;
    }

    TagValueMap exif;
    bool exifReadable = true;
    TagValueMap propertiesByName;
    TagValueMap propertiesByLabel;
    bool propertiesReadable = true;
    TagValueMap digests;
    int exifReads = 0;
    int propertyReads = 0;
    QStringList pathsAsked;
};

// One row for the file `name` in `folder`, with its metadata texts as a listing would store them.
inline ListItemData& AddTagRow(CShellListModel& list, const QString& folder, const QString& name)
{
    auto record = std::make_unique<ListItemData>();
    record->SetFolder(PathToPidl(folder), folder);
    record->SetName(name);
    ListItemData& added = *record;
    std::vector<std::unique_ptr<ListItemData>> batch;
    batch.push_back(std::move(record));
    list.AppendRows(std::move(batch));
    return added;
}
