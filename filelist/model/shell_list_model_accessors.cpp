/*
 * Reads and writes the per-row data of CShellListModel by row number. Each getter looks the row up
 * and gives an empty value, zero or false when no record is found; each setter takes its record
 * from RecordForSetter and does nothing when that yields null. Planned changes (new name, times,
 * attributes, location) sit beside the current values with a flag each, and the Commit methods
 * turn a planned value into the current one and drop its plan. Setters end with NotifyCells over
 * the columns they touched, and those that plan a change raise m_rowsMayCarryChanges.
 */
#include "shell_list_model.h"

#include "engine/text/attributes.h"
#include "new_name_rules.h"

namespace {

// Returns a reference, so a missing record or extras block yields the function-local static empty
// string, which outlives the call, instead of a dangling temporary.
const QString& ExtrasText(const ListItemData* record, QString ListItemExtras::*field)
{
    static const QString empty;
    return record && record->extras ? (*record->extras).*field : empty;
}

// Most rows never plan a time: a zero needs no plan block.
void SetPlannedTime(ListItemData& record, int64_t ListItemPlan::*field, int64_t seconds)
{
    // A zero written into an existing plan block still overwrites the field, so clearing a planned
    // time works; only a zero with no block is skipped.
    if (record.plan || seconds != 0)
        record.Plan().*field = seconds;
}

}  // namespace

QString CShellListModel::GetItemName(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->name : QString();
}

QByteArray CShellListModel::GetItemNameBytes(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->NameBytes() : QByteArray();
}

QByteArray CShellListModel::GetItemPathIn(int row, const QByteArray& folder) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->PathIn(folder) : QByteArray();
}

QString CShellListModel::GetItemNewName(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->NewName() : QString();
}

QString CShellListModel::GetItemType(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->Type() : QString();
}

QString CShellListModel::GetItemFolderName(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->FolderName() : QString();
}

QString CShellListModel::GetItemFolderPath(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->FolderPath() : QString();
}

QString CShellListModel::GetItemSubfolder(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->Subfolder() : QString();
}

QString CShellListModel::GetItemNewLocation(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->NewLocation() : QString();
}

uint64_t CShellListModel::GetItemSize(int row) const
{
    // Size, times and attributes come through FindRecordWithFacts rather than FindRecord; a result
    // of 0 may mean a missing row, an empty file or unknown facts, which AreItemFactsUnknown
    // separates for a found row.
    const ListItemData* record = FindRecordWithFacts(row);
    return record ? record->size : 0;
}

QString CShellListModel::GetItemFullPath(int row) const
{
    const ListItemData* record = FindRecord(row);
    if (!record)
        return {};
    // Joins folder and name with exactly one slash: folder "/home/a" and name "b.txt" give
    // "/home/a/b.txt", and folder "/" gives "/b.txt", not "//b.txt"; an empty folder path gives an
    // empty result rather than a bare name.
    QString path = record->FolderPidl().GetPath();
    if (path.isEmpty())
        return {};
    if (!path.endsWith(u'/'))
        path.append(u'/');
    return path + record->name;
}

QByteArray CShellListModel::GetItemNativePath(int row) const
{
    const ListItemData* record = FindRecord(row);
    if (!record)
        return {};
    // The same join as GetItemFullPath, built from GetNativePath and NameBytes instead of the
    // QString forms.
    QByteArray path = record->FolderPidl().GetNativePath();
    if (path.isEmpty())
        return {};
    if (!path.endsWith('/'))
        path.append('/');
    return path + record->NameBytes();
}

CShellPidl CShellListModel::GetItemPidl(int row) const
{
    const ListItemData* record = FindRecord(row);
    // A folder row renamed through SetItemName is flagged itemPidlDropped, so it yields an empty
    // pidl instead of one built by appending its name bytes to the folder pidl.
    if (!record || record->itemPidlDropped || record->FolderPidl().IsNull())
        return {};
    return AppendPathComponent(record->FolderPidl().Get(), record->NameBytes());
}

const CShellPidl* CShellListModel::GetItemFolderPidl(int row) const
{
    const ListItemData* record = FindRecord(row);
    // The pointer refers to the pidl reached through the record, so it is only usable while that
    // row's record lives.
    return record && !record->FolderPidl().IsNull() ? &record->FolderPidl() : nullptr;
}

int64_t CShellListModel::GetItemCreated(int row) const
{
    const ListItemData* record = FindRecordWithFacts(row);
    return record ? record->created : 0;
}

int64_t CShellListModel::GetItemModified(int row) const
{
    const ListItemData* record = FindRecordWithFacts(row);
    return record ? record->modified : 0;
}

int64_t CShellListModel::GetItemAccessed(int row) const
{
    const ListItemData* record = FindRecordWithFacts(row);
    return record ? record->accessed : 0;
}

bool CShellListModel::AreItemFactsUnknown(int row) const
{
    const ListItemData* record = FindRecordWithFacts(row);
    return record && record->factsUnknown;
}

int64_t CShellListModel::GetItemExifOriginal(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->ExifOriginal() : 0;
}

int64_t CShellListModel::GetItemExifDigitized(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->ExifDigitized() : 0;
}

int64_t CShellListModel::GetItemExifDateTime(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->ExifDateTime() : 0;
}

int64_t CShellListModel::GetItemTimeTaken(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->TimeTaken() : 0;
}

int64_t CShellListModel::GetItemOriginalDate(int row)
{
    ListItemData* record = FindRecord(row);
    if (!record)
        return 0;
    // Prefers the EXIF original time; otherwise falls back to the item date, which GetItemDate may
    // load first, which is why this method is not const; a missing, invalid or pre-1970 date all
    // read as 0.
    if (record->ExifOriginal() != 0)
        return record->ExifOriginal();
    const QDateTime date = GetItemDate(row);
    if (!date.isValid() || date.date().year() < 1970)
        return 0;
    return date.toSecsSinceEpoch();
}

QDateTime CShellListModel::GetItemDate(int row)
{
    ListItemData* record = FindRecord(row);
    if (!record)
        return {};
    // LoadItemDate does nothing when property extraction is off or the date is already loaded, so
    // extras may still be absent here and the result empty.
    LoadItemDate(*record);
    return record->extras ? record->extras->itemDate : QDateTime();
}

uint32_t CShellListModel::GetItemAttributes(int row) const
{
    const ListItemData* record = FindRecordWithFacts(row);
    return record ? record->attributes : 0;
}

QString CShellListModel::GetItemAperture(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::aperture);
}

QString CShellListModel::GetItemExposureTime(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::exposureTime);
}

QString CShellListModel::GetItemExposureBias(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::exposureBias);
}

QString CShellListModel::GetItemFocalLength(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::focalLength);
}

QString CShellListModel::GetItemExifComment(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::exifComment);
}

QString CShellListModel::GetItemCameraMake(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::cameraMake);
}

QString CShellListModel::GetItemCameraModel(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::cameraModel);
}

QString CShellListModel::GetItemId3Artist(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::id3Artist);
}

QString CShellListModel::GetItemId3Album(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::id3Album);
}

QString CShellListModel::GetItemId3Title(int row) const
{
    return ExtrasText(FindRecord(row), &ListItemExtras::id3Title);
}

int CShellListModel::GetItemTrack(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->Track() : 0;
}

bool CShellListModel::IsItemFolder(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record && record->isFolder;
}

bool CShellListModel::HasItemNewLocation(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record && !record->NewLocation().isEmpty();
}

bool CShellListModel::HasItemSubPath(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record && record->subPath;
}

bool CShellListModel::IsItemNameChanged(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record && record->nameChanged;
}

bool CShellListModel::IsItemAttributesChanged(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record && record->attributesChanged;
}

bool CShellListModel::IsItemTimeChanged(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record && (record->createdChanged || record->modifiedChanged || record->accessedChanged);
}

bool CShellListModel::IsItemChanged(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record && record->IsChanged();
}

bool CShellListModel::IsItemNameInvalid(int row, bool& subPath) const
{
    const ListItemData* record = FindRecord(row);
    // A missing row counts as invalid and leaves subPath untouched; a found row always writes its
    // own flag into it.
    if (!record)
        return true;
    subPath = record->subPath;
    return record->invalid;
}

// Walks the selected rows in order, calling betweenRows before each, and stops at the first
// invalid new name, returning true with subPath set false. With none invalid it returns false and
// sets subPath true if any selected row has a subpath, otherwise leaves it as the caller set it;
// with no selection betweenRows never runs.
bool CShellListModel::CheckSelectedNewNames(bool& subPath, const std::function<void()>& betweenRows) const
{
    bool anySubPath = false;
    for (int row = GetNextSelectedRow(-1); row >= 0; row = GetNextSelectedRow(row)) {
        betweenRows();
        // GetNextSelectedRow only returns indices below m_rows.size(), so the row is used without
        // a bounds check.
        const ListItemData& record = *m_rows[size_t(row)];
        if (record.invalid) {
            subPath = false;
            return true;
        }
        anySubPath = anySubPath || record.subPath;
    }
    if (anySubPath)
        subPath = true;
    return false;
}

uint32_t CShellListModel::GetItemStatus(int row) const
{
    const ListItemData* record = FindRecord(row);
    return record ? record->status : 0;
}

void CShellListModel::SetItemNewName(int row, const QString& text)
{
    ListItemData* record = RecordForSetter(row);
    if (!record)
        return;
    // A new name equal to the name is the name itself: a preview of a million unchanged rows adds no copies.
    // Another is packed beside the names set before it: a heap block of its own would cost a million rows
    // its header and rounding, and a name built by appends its spare room besides.
    record->nameChanged = !text.isEmpty() && text != record->name;
    record->changedName = record->nameChanged ? m_newNames.Pack(text) : QString();
    // ColNewLength shows this cached count rather than measuring the name on every paint.
    record->newNameLength = int(record->NewName().size());
    // Only a real change is checked against the rules; an empty or unchanged text gets a
    // default-constructed NewNameCheck.
    const NewNameCheck check =
        record->nameChanged ? CheckNewName(record->changedName, m_allowSubPaths) : NewNameCheck {};
    record->invalid = check.invalid;
    record->subPath = check.subPath;
    m_rowsMayCarryChanges |= record->nameChanged;
    NotifyCells(row, ColNewName, ColNewLength);
}

void CShellListModel::SetItemNewCreated(int row, int64_t seconds)
{
    if (ListItemData* record = RecordForSetter(row)) {
        SetPlannedTime(*record, &ListItemPlan::newCreated, seconds);
        // A zero means no planned time: the flag drops, and SetPlannedTime zeroes an existing plan
        // field without creating a block.
        record->createdChanged = seconds != 0;
        m_rowsMayCarryChanges |= seconds != 0;
        NotifyCells(row, ColCreated, ColCreated);
    }
}

void CShellListModel::SetItemNewModified(int row, int64_t seconds)
{
    if (ListItemData* record = RecordForSetter(row)) {
        SetPlannedTime(*record, &ListItemPlan::newModified, seconds);
        record->modifiedChanged = seconds != 0;
        m_rowsMayCarryChanges |= seconds != 0;
        NotifyCells(row, ColModified, ColModified);
    }
}

void CShellListModel::SetItemNewAccessed(int row, int64_t seconds)
{
    if (ListItemData* record = RecordForSetter(row)) {
        SetPlannedTime(*record, &ListItemPlan::newAccessed, seconds);
        record->accessedChanged = seconds != 0;
        m_rowsMayCarryChanges |= seconds != 0;
        NotifyCells(row, ColAccessed, ColAccessed);
    }
}

void CShellListModel::SetItemNewAttributes(int row, uint32_t attributes)
{
    if (ListItemData* record = RecordForSetter(row)) {
        record->LoadFacts();
        record->newAttributes = attributes;
        // LoadFacts runs first because the comparison needs the current attributes; values compare
        // as displayed letters, so bits that do not alter the letters count as no change.
        record->attributesChanged = FormatAttributeLetters(record->attributes) != FormatAttributeLetters(attributes);
        m_rowsMayCarryChanges |= record->attributesChanged;
        NotifyCells(row, ColAttributes, ColAttributes);
    }
}

void CShellListModel::ClearItemNewAttributes(int row)
{
    if (ListItemData* record = RecordForSetter(row)) {
        // m_rowsMayCarryChanges is left raised; it only marks that some row may carry a change.
        record->newAttributes = record->attributes;
        record->attributesChanged = false;
        NotifyCells(row, ColAttributes, ColAttributes);
    }
}

void CShellListModel::SetItemNewLocation(int row, const QString& text)
{
    if (ListItemData* record = RecordForSetter(row)) {
        const QString location = NormaliseNewLocation(text);
        // As with times, a plan block is created only for a non-empty location; an empty one
        // clears the field of an existing block.
        if (record->plan || !location.isEmpty())
            record->Plan().newLocation = location;
        m_rowsMayCarryChanges |= !location.isEmpty();
        NotifyCells(row, ColLocation, ColLocation);
    }
}

// Each Commit method writes the value as the row's current one after LoadFacts, zeroes the
// matching planned value and clears its changed flag, so the cell shows the new value uncoloured.
void CShellListModel::CommitItemCreated(int row, int64_t seconds)
{
    if (ListItemData* record = RecordForSetter(row)) {
        record->LoadFacts();
        record->created = seconds;
        SetPlannedTime(*record, &ListItemPlan::newCreated, 0);
        record->createdChanged = false;
        NotifyCells(row, ColCreated, ColCreated);
    }
}

void CShellListModel::CommitItemModified(int row, int64_t seconds)
{
    if (ListItemData* record = RecordForSetter(row)) {
        record->LoadFacts();
        record->modified = seconds;
        SetPlannedTime(*record, &ListItemPlan::newModified, 0);
        record->modifiedChanged = false;
        NotifyCells(row, ColModified, ColModified);
    }
}

void CShellListModel::CommitItemAccessed(int row, int64_t seconds)
{
    if (ListItemData* record = RecordForSetter(row)) {
        record->LoadFacts();
        record->accessed = seconds;
        SetPlannedTime(*record, &ListItemPlan::newAccessed, 0);
        record->accessedChanged = false;
        NotifyCells(row, ColAccessed, ColAccessed);
    }
}

void CShellListModel::CommitItemAttributes(int row, uint32_t attributes)
{
    if (ListItemData* record = RecordForSetter(row)) {
        record->LoadFacts();
        record->attributes = attributes;
        record->newAttributes = attributes;
        record->attributesChanged = false;
        NotifyCells(row, ColAttributes, ColAttributes);
    }
}

void CShellListModel::SetItemName(int row, const QString& name, const QByteArray& nameBytes)
{
    if (ListItemData* record = RecordForSetter(row)) {
        // A file's type comes from its name, as a listing gives it; a folder's never changes.
        const bool retype = !record->isFolder && MayTypeNameDiffer(record->name, name);
        record->SetName(name, nameBytes);
        if (retype)
            record->SetType(TypeNameOf(name));
        m_rowsMayCarryChanges = true;
        // GetItemPidl checks this flag, so a renamed folder row yields no pidl from then on.
        if (record->isFolder)
            record->itemPidlDropped = true;
        NotifyCells(row, ColName, retype ? ColType : ColName);
    }
}

QString CShellListModel::TypeNameOf(const QString& name)
{
    // The flag is never set, so the lazily created ItemTypeNames is never cancelled.
    static const std::atomic<bool> neverCancelled {false};
    if (!m_typeNames)
        m_typeNames = std::make_unique<ItemTypeNames>(neverCancelled);
    // A name moved into a subfolder shows its path there; the type is the file's own.
    return m_typeNames->TypeName(name.sliced(name.lastIndexOf(u'\\') + 1));
}

void CShellListModel::SetItemStatus(int row, uint32_t flags, const QString& text)
{
    if (ListItemData* record = RecordForSetter(row)) {
        // A row that failed once and is now done is done: its red would tell of an error that is past.
        if (flags == ItemStatusDone)
            record->status &= ~uint32_t(ItemStatusFailed);
        record->status |= flags;
        // Most rows of a run end "OK", which their done bit tells without extras of their own.
        if (record->extras || flags != ItemStatusDone || text != DoneStatusText()) {
            // Extras() creates the block when needed; clearing statusFromPreview keeps a later
            // empty SetItemPreviewError from wiping this text.
            record->Extras().statusText = text;
            record->extras->statusFromPreview = false;
        }
        NotifyCells(row, ColStatus, ColStatus);
    }
}

void CShellListModel::SetItemPreviewError(int row, const QString& text)
{
    ListItemData* record = RecordForSetter(row);
    if (!record)
        return;
    // An empty text withdraws only text that a preview put there, marked by statusFromPreview, so
    // a run's status set by SetItemStatus survives; a non-empty text sets the failed bit and marks
    // its text as from preview.
    if (text.isEmpty()) {
        if (!record->extras || !record->extras->statusFromPreview)
            return;
        record->status &= ~uint32_t(ItemStatusFailed);
        record->extras->statusText.clear();
        record->extras->statusFromPreview = false;
    } else {
        record->status |= ItemStatusFailed;
        record->Extras().statusText = text;
        record->extras->statusFromPreview = true;
        m_rowsMayCarryChanges = true;
    }
    NotifyCells(row, ColStatus, ColStatus);
}

void CShellListModel::ResetItemChanges(int row)
{
    ListItemData* record = RecordForSetter(row);
    if (!record)
        return;
    // Replans every change as none through the public setters, so each notifies its own cells: the
    // name itself clears nameChanged, zero times clear their flags, and the current attributes,
    // loaded here first, clear attributesChanged.
    record->LoadFacts();
    SetItemNewName(row, record->name);
    SetItemNewCreated(row, 0);
    SetItemNewModified(row, 0);
    SetItemNewAccessed(row, 0);
    SetItemNewAttributes(row, record->attributes);
    SetItemNewLocation(row, QString());
}
