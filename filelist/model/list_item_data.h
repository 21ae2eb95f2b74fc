#pragma once

#include "row_type_names.h"
#include "shell_pidl.h"

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

#include <cstdint>
#include <memory>

struct ItemProbe;

// Values most rows never carry (metadata texts, the Item Date, the on-demand cells, the status text, name
// bytes that are no valid text), kept apart so that a plain row stays small.
struct ListItemExtras {
    bool hasExif = false;  // EXIF values were read at listing
    // Seconds since 1970, 0 = none; taken is the Time Taken column's value.
    int64_t exifOriginal = 0, exifDigitized = 0, exifDateTime = 0, timeTaken = 0;
    int track = 0;
    QString aperture, exposureTime, exposureBias, focalLength, exifComment, cameraMake, cameraModel;
    QString id3Artist, id3Album, id3Title;
    QDateTime itemDate;  // invalid = none
    QString itemDateText;
    bool itemDateLoaded = false;
    QString customText;
    bool customTextLoaded = false;
    QString statusText;
    bool statusFromPreview = false;  // the status text is a preview's finding, which the next preview takes back
    QByteArray nameBytes;  // the name as found on disk, when decoding the name loses them
};

// The containing folder of rows, one for all the rows of a folder level: its absolute item-ID list, last
// component, path, and path after the listed root's (empty in the root, else starting with a separator).
// Its count of users lives inside it, so that a row's reference to it takes one pointer.
struct ListFolder : QSharedData {
    ListFolder() = default;
    ListFolder(CShellPidl pidl, QString name, QString path, QString subfolder)
        : pidl(std::move(pidl)), name(std::move(name)), path(std::move(path)), subfolder(std::move(subfolder))
    {
    }

    CShellPidl pidl;
    QString name;
    QString path;
    QString subfolder;
};
using ListFolderRef = QExplicitlySharedDataPointer<const ListFolder>;

// The planned times and folder, set only while a criterion plans them.
struct ListItemPlan {
    int64_t newCreated = 0, newModified = 0, newAccessed = 0;
    QString newLocation;
};

enum ItemStatusBits : uint32_t {
    ItemStatusDone = 1,
    ItemStatusFailed = 2,
};

// The status text of a row that was renamed.
inline QString DoneStatusText()
{
    return QStringLiteral("OK");
}

// The record of one row. The name is kept as the bytes found on disk (every file operation uses them)
// and as decoded text (display and criteria); the bytes are stored, among the extras, only when decoding
// loses them. A million rows are listed at times: every field here costs megabytes, and the fields are
// ordered so that no padding goes between them. Flags that different threads write stay whole bytes.
struct ListItemData {
    ListFolderRef folder;  // shared by the rows of one folder; null = none
    QString name;
    // The new name when it differs from the name, else null: dropping a plan then leaves the name's own text
    // untouched, which at a million rows is most of what dropping costs.
    QString changedName;
    uint64_t size = 0;
    int64_t created = 0, modified = 0, accessed = 0;
    int newNameLength = 0;
    uint32_t attributes = 0;
    uint32_t newAttributes = 0;
    uint32_t typeNumber = 0;  // the type text's number in RowTypeNames
    uint8_t status = 0;  // ItemStatusBits
    bool isFolder = false;
    bool invalid = false;
    bool subPath = false;
    bool nameChanged = false;
    bool createdChanged = false, modifiedChanged = false, accessedChanged = false;
    bool attributesChanged = false;
    bool selected = false;  // travels with the record when rows move
    // The item's own list is the folder's with the name; a renamed folder's is dropped, as its children's
    // lists would name the old folder.
    bool itemPidlDropped = false;
    // Size, times and attributes are not read yet: a listing leaves them to the first that needs them.
    bool factsPending = false;
    // Size and times are read, the stored attribute bits not: a listing sorted on size or a time leaves those.
    bool storedBitsPending = false;
    // The disk refused them: they show empty and no date is made of them.
    bool factsUnknown = false;
    // A listing that leaves hidden items out has not read the stored hidden bit yet: the list reads it
    // after the rows show and removes the row if it is set.
    bool hiddenUnknown = false;
    std::unique_ptr<ListItemPlan> plan;
    std::unique_ptr<ListItemExtras> extras;

    ListItemData() = default;
    ListItemData(const ListItemData& other);
    ListItemData& operator=(const ListItemData&) = delete;

    bool IsChanged() const;
    const QString& NewName() const { return changedName.isNull() ? name : changedName; }
    const QString& Type() const { return RowTypeNames::Text(typeNumber); }
    void SetType(const QString& text) { typeNumber = RowTypeNames::Number(text); }
    const ListFolder& Folder() const;
    const CShellPidl& FolderPidl() const { return Folder().pidl; }
    const QString& FolderName() const { return Folder().name; }
    const QString& FolderPath() const { return Folder().path; }
    const QString& Subfolder() const { return Folder().subfolder; }
    // Gives the row a folder of its own with these values.
    void SetFolder(const CShellPidl& pidl, const QString& path, const QString& name = {},
                   const QString& subfolder = {});
    ListItemExtras& Extras();
    const ListItemExtras* FindExtras() const { return extras.get(); }
    bool HasExif() const { return extras && extras->hasExif; }
    int64_t ExifOriginal() const { return extras ? extras->exifOriginal : 0; }
    int64_t ExifDigitized() const { return extras ? extras->exifDigitized : 0; }
    int64_t ExifDateTime() const { return extras ? extras->exifDateTime : 0; }
    int64_t TimeTaken() const { return extras ? extras->timeTaken : 0; }
    int Track() const { return extras ? extras->track : 0; }
    // The status column's text; a renamed row without a text of its own shows "OK".
    QString StatusText() const;
    ListItemPlan& Plan();
    int64_t NewCreated() const { return plan ? plan->newCreated : 0; }
    int64_t NewModified() const { return plan ? plan->newModified : 0; }
    int64_t NewAccessed() const { return plan ? plan->newAccessed : 0; }
    const QString& NewLocation() const;
    // Whether a look at the disk is still due for the attributes too, or only for the size and times.
    bool FactsPending(bool attributes) const { return factsPending || (attributes && storedBitsPending); }
    // Reads the pending size, times and attributes from the disk; when that fails they stay unknown.
    void LoadFacts();
    // The same in two steps, for a read elsewhere: the probe of the item in this folder path, then its answer.
    void PrepareFactsProbe(const QByteArray& folderPath, ItemProbe& probe) const;
    void SetFacts(const ItemProbe& probe);
    // Sets name and bytes together; bytes default to the name's encoding.
    void SetName(const QString& text, const QByteArray& bytes = {});
    QByteArray NameBytes() const;
    // `folder` followed by NameBytes(), made at once.
    QByteArray PathIn(const QByteArray& folder) const;
};
// A row's record and its name fill heap blocks of 144 and 64 bytes; a larger record takes the next size up.
static_assert(sizeof(ListItemData) <= 136);
