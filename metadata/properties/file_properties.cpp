/*
 * Lists a file's properties, or reads one of them, by asking the Linux provider for each canonical
 * name through a single FilePropertySource. That way each source is read at most once per call.
 * Each record holds the canonical name, the value with reading-order marks removed, and the label
 * from the label table.
 */
#include "metadata/properties/file_properties.h"

#include "metadata/properties/file_property_source.h"
#include "metadata/properties/linux_property_provider.h"
#include "metadata/properties/property_labels.h"

#include <thread>

namespace {

// Reading-order marks around dates would make texts compare unequal.
QString WithoutReadingOrderMarks(QString text)
{
    // U+200E and U+200F are the left-to-right and right-to-left marks.
    text.remove(QChar(0x200E));
    text.remove(QChar(0x200F));
    return text;
}

FilePropertyRecord MakeRecord(const QString& name, const QString& value)
{
    QString label;
    // Every name that reaches here comes from the label table, so this lookup always finds a
    // label.
    GetPropertyDisplayLabel(name, label);
    return FilePropertyRecord {name, WithoutReadingOrderMarks(value), label};
}

}  // namespace

int32_t EnumerateFileProperties(const QString& path, FilePropertyList& records, FilePropertyIndex& byLabel,
                                FilePropertyIndex& byName)
{
    if (path.isEmpty())
        return kPropertyFailed;
    FilePropertySource source(path);
    if (!source.Exists())
        return kPropertyFileNotFound;

    for (const QString& name : KnownPropertyNames()) {
        const QString value = ProvidePropertyValue(source, name);
        if (value.isEmpty())
            continue;
        const FilePropertyRecord record = MakeRecord(name, value);
        // The record's position in `records`, which stays correct even when the list was not
        // empty.
        const int index = static_cast<int>(records.size());
        records.push_back(record);
        // When two records share a label or a name, the first index is kept.
        if (!byLabel.contains(record.displayLabel))
            byLabel.insert(record.displayLabel, index);
        if (!byName.contains(record.canonicalName))
            byName.insert(record.canonicalName, index);
    }
    return kPropertyOk;
}

int32_t EnumerateFilePropertiesOnThread(const QString& path, FilePropertyList& records, FilePropertyIndex& byLabel,
                                        FilePropertyIndex& byName)
{
    int32_t status = kPropertyFailed;
    // The lambda captures everything by reference; the join below completes before any of it goes
    // out of scope.
    std::thread worker([&] { status = EnumerateFileProperties(path, records, byLabel, byName); });
    worker.join();
    return status;
}

int32_t ReadFileProperty(const QString& path, const QString& nameOrLabel, FilePropertyRecord& record)
{
    if (path.isEmpty() || nameOrLabel.isEmpty())
        return kPropertyInvalidArgument;
    FilePropertySource source(path);
    if (!source.Exists())
        return kPropertyFileNotFound;

    QString name = nameOrLabel;
    // A canonical name is used as is. Any other text is looked up as a label: a label from the
    // table maps to its canonical name, and an unknown text maps to empty.
    if (!KnownPropertyNames().contains(name))
        name = GetPropertyCanonicalName(nameOrLabel);
    if (name.isEmpty())
        return kPropertyUnknownName;
    const QString value = ProvidePropertyValue(source, name);
    if (value.isEmpty())
        return kPropertyUnknownName;
    record = MakeRecord(name, value);
    return kPropertyOk;
}
