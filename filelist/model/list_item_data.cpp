/*
 * Implements the row record: copies that share the folder but take their own plan and extras,
 * extras and plan made only when first needed, size, times and attributes read from the disk
 * through a probe, and name bytes stored only when they differ from the name's encoding.
 */
#include "list_item_data.h"

#include "listing/item_probe.h"
#include "platform/name_bytes.h"

#include <fcntl.h>

namespace {

// Whether the name's encoding gives exactly these bytes. Most names are ASCII, which a listing tells
// without encoding every one of them again.
bool EncodesTo(const QString& text, const QByteArray& bytes)
{
    // Fast path without encoding: equal lengths and every unit ASCII and equal to its byte.
    // "a.txt" against the bytes "a.txt" matches all 5 units and returns true; any other case falls
    // through to the full encoding.
    if (text.size() == bytes.size()) {
        qsizetype unit = 0;
        while (unit < text.size() && text[unit].unicode() < 0x80 && text[unit].unicode() == uchar(bytes[unit]))
            ++unit;
        if (unit == text.size())
            return true;
    }
    return bytes == NameBytes(text);
}

}  // namespace

// Plan and extras are copied deeply so the two records never share them; the folder only gains a
// user. Assignment is deleted, so copying is construction only.
ListItemData::ListItemData(const ListItemData& other)
    : folder(other.folder), name(other.name), changedName(other.changedName), size(other.size), created(other.created),
      modified(other.modified), accessed(other.accessed), newNameLength(other.newNameLength),
      attributes(other.attributes), newAttributes(other.newAttributes), typeNumber(other.typeNumber),
      status(other.status), isFolder(other.isFolder), invalid(other.invalid), subPath(other.subPath),
      nameChanged(other.nameChanged), createdChanged(other.createdChanged), modifiedChanged(other.modifiedChanged),
      accessedChanged(other.accessedChanged), attributesChanged(other.attributesChanged), selected(other.selected),
      itemPidlDropped(other.itemPidlDropped), factsPending(other.factsPending),
      storedBitsPending(other.storedBitsPending), factsUnknown(other.factsUnknown), hiddenUnknown(other.hiddenUnknown),
      plan(other.plan ? std::make_unique<ListItemPlan>(*other.plan) : nullptr),
      extras(other.extras ? std::make_unique<ListItemExtras>(*other.extras) : nullptr)
{
}

const ListFolder& ListItemData::Folder() const
{
    // A static empty folder lets the folder accessors hand back references for a row with no
    // folder.
    static const ListFolder none;
    return folder ? *folder : none;
}

void ListItemData::SetFolder(const CShellPidl& pidl, const QString& path, const QString& name, const QString& subfolder)
{
    folder = ListFolderRef(new ListFolder(pidl, name, path, subfolder));
}

bool ListItemData::IsChanged() const
{
    return nameChanged || createdChanged || modifiedChanged || accessedChanged || attributesChanged
           || !NewLocation().isEmpty();
}

void ListItemData::LoadFacts()
{
    // Passing true makes a row whose only pending part is the stored bits read as well.
    if (!FactsPending(true))
        return;
    ItemProbe probe;
    PrepareFactsProbe(FolderPidl().GetNativePath(), probe);
    // The probe's name bytes already hold the whole path made below, so no folder descriptor is
    // needed.
    ReadItemFacts(AT_FDCWD, probe);
    SetFacts(probe);
}

void ListItemData::PrepareFactsProbe(const QByteArray& folderPath, ItemProbe& probe) const
{
    // A folder path that ends with a separator gets none added: "/" with "a" gives "/a", "/home"
    // gives "/home/a".
    probe.nameBytes = folderPath.endsWith('/') ? folderPath + NameBytes() : folderPath + '/' + NameBytes();
    probe.name = name;
}

void ListItemData::SetFacts(const ItemProbe& probe)
{
    // Both pending flags are cleared even on failure, so a refused read is not tried again; the
    // old values stay and the facts are marked unknown.
    factsPending = false;
    storedBitsPending = false;
    if (!probe.factsRead) {
        factsUnknown = true;
        return;
    }
    size = probe.size;
    created = probe.created;
    modified = probe.modified;
    accessed = probe.accessed;
    attributes = probe.attributes;
    // Attributes the user changed keep their planned value; otherwise they follow what was read.
    if (!attributesChanged)
        newAttributes = attributes;
}

QString ListItemData::StatusText() const
{
    // Only a null text counts as none; an empty text of the row's own hides the "OK" of a renamed
    // row.
    if (extras && !extras->statusText.isNull())
        return extras->statusText;
    return (status & ItemStatusDone) ? DoneStatusText() : QString();
}

ListItemExtras& ListItemData::Extras()
{
    if (!extras)
        extras = std::make_unique<ListItemExtras>();
    return *extras;
}

ListItemPlan& ListItemData::Plan()
{
    if (!plan)
        plan = std::make_unique<ListItemPlan>();
    return *plan;
}

const QString& ListItemData::NewLocation() const
{
    static const QString none;
    return plan ? plan->newLocation : none;
}

void ListItemData::SetName(const QString& text, const QByteArray& bytes)
{
    name = text;
    // Bytes that are empty or equal to the name's encoding are not kept, and any stored ones are
    // nulled so NameBytes encodes the name again.
    if (!bytes.isEmpty() && !EncodesTo(text, bytes))
        Extras().nameBytes = bytes;
    else if (extras)
        extras->nameBytes = QByteArray();
}

QByteArray ListItemData::NameBytes() const
{
    return extras && !extras->nameBytes.isNull() ? extras->nameBytes : ::NameBytes(name);
}

QByteArray ListItemData::PathIn(const QByteArray& folder) const
{
    // With stored bytes the two are joined as they are, with no separator added between them.
    if (!extras || extras->nameBytes.isNull())
        return NamePath(folder, name);
    QByteArray path;
    path.reserve(folder.size() + extras->nameBytes.size());
    return path.append(folder).append(extras->nameBytes);
}
