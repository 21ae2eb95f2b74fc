#pragma once

#include <QByteArray>
#include <QString>

// An item-ID list names a place in the namespace the tree and the list share: the file system below "/"
// plus the virtual roots Computer and Network. Layout: items of a 16-bit little-endian byte count (the
// count includes itself), one kind byte and the kind's payload; a zero count ends the list. The empty
// list (the terminator alone) is the Desktop.
struct ItemIdList;

enum class PidlItemKind : unsigned char {
    FileSystemRoot = 1,  // "/"; no payload
    PathComponent = 2,  // one file name, its bytes as found on disk
    Computer = 3,
    Network = 4,
};

enum class SpecialFolder { Desktop, Computer, Network, Home, Documents };

class CShellPidl;

int GetPidlSize(const ItemIdList* list);
int GetPidlDataSize(const ItemIdList* list);
const ItemIdList* GetNextPidlItem(const ItemIdList* item);
bool IsPidlTerminator(const ItemIdList* item);
const ItemIdList* GetNextRealPidlItem(const ItemIdList* item);
const ItemIdList* GetLastPidlItem(const ItemIdList* list);

// Allocating functions return an owner instead of a raw list, so no caller can leak or double-free one.
CShellPidl CopyPidlBytes(const ItemIdList* start, int byteCount);
CShellPidl CopyPidl(const ItemIdList* list);
CShellPidl CopyFirstPidlItem(const ItemIdList* list);
CShellPidl CopyPidlRange(const ItemIdList* first, const ItemIdList* end);
CShellPidl ConcatPidls(const ItemIdList* first, const ItemIdList* second);
CShellPidl PathToPidl(const QString& path);
CShellPidl NativePathToPidl(const QByteArray& path);
// The list of an absolute path, made without asking the disk whether it exists: for a mount folder,
// whose file system may no longer answer.
CShellPidl ComposePathPidl(const QByteArray& path);

PidlItemKind GetPidlItemKind(const ItemIdList* item);
QByteArray GetPidlItemName(const ItemIdList* item);
CShellPidl MakePidlItem(PidlItemKind kind, const QByteArray& name = {});
// The folder's list with one more file name, as ConcatPidls with MakePidlItem gives it but in one allocation.
CShellPidl AppendPathComponent(const ItemIdList* folder, const QByteArray& name);

// Owner of one item-ID list. The bytes are shared copy-on-write between copies, which behaves as the
// deep copy the callers expect (a list is never changed in place) without one allocation per row.
class CShellPidl {
public:
    CShellPidl() = default;
    explicit CShellPidl(const ItemIdList* list);
    explicit CShellPidl(SpecialFolder folder);

    const ItemIdList* Get() const;
    bool IsNull() const { return m_bytes.isNull(); }
    bool IsDesktop() const;
    int GetSize() const { return m_bytes.size(); }
    const QByteArray& GetBytes() const { return m_bytes; }

    void Free();
    void Assign(const CShellPidl& other);
    void SetConcat(const ItemIdList* first, const ItemIdList* second);
    void SetLastItem(const ItemIdList* list);
    void SetParent(const ItemIdList* list);

    QString GetPath() const;
    QByteArray GetNativePath() const;
    QString GetTypeName() const;
    // The row icon of the item's type (app/core/system_icons.h).
    int GetIconIndex(quint32 extraFlags = 0) const;

    bool operator==(const CShellPidl& other) const { return m_bytes == other.m_bytes; }

private:
    friend CShellPidl CopyPidlBytes(const ItemIdList* start, int byteCount);
    friend CShellPidl ConcatPidls(const ItemIdList* first, const ItemIdList* second);
    friend CShellPidl MakePidlItem(PidlItemKind kind, const QByteArray& name);
    friend CShellPidl AppendPathComponent(const ItemIdList* folder, const QByteArray& name);
    QByteArray m_bytes;
};
