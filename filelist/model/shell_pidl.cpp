/*
 * Builds, walks and copies item-ID lists stored as raw little-endian bytes, and converts them to
 * and from absolute paths. Walkers take a raw pointer and step by each item's 16-bit count until
 * they reach a zero count. Allocating functions write a new run ending in that zero count and
 * return it in a CShellPidl, which keeps the bytes in a QByteArray and exposes them through Get.
 * Path, icon and type queries all go through GetNativePath, which works only for a root item
 * followed by path components.
 */
#include "shell_pidl.h"

#include "app/core/system_icons.h"
#include "platform/app_paths.h"
#include "platform/name_bytes.h"

#include <QMimeDatabase>
#include <QtEndian>

#include <sys/stat.h>

namespace {

const unsigned char* Bytes(const ItemIdList* list)
{
    return reinterpret_cast<const unsigned char*>(list);
}

const ItemIdList* AsList(const unsigned char* bytes)
{
    return reinterpret_cast<const ItemIdList*>(bytes);
}

// An item's count covers its own two bytes, the kind byte and the payload, so adding it to the
// item's address reaches the next item; a count of 0 is the terminator.
int ItemCount(const ItemIdList* item)
{
    return qFromLittleEndian<quint16>(Bytes(item));
}

void AppendCount(QByteArray& out, int count)
{
    unsigned char raw[2];
    qToLittleEndian<quint16>(quint16(count), raw);
    out.append(reinterpret_cast<const char*>(raw), 2);
}

int ItemSize(const QByteArray& payload)
{
    return int(2 + 1 + payload.size());
}

void AppendItem(QByteArray& out, PidlItemKind kind, const QByteArray& payload)
{
    AppendCount(out, ItemSize(payload));
    out.append(char(kind));
    out.append(payload);
}

// The zero count is always added, so the result is a whole list; with size 0 it is the bare
// terminator, the Desktop.
QByteArray Terminated(const char* data, int size)
{
    QByteArray bytes;
    bytes.reserve(size + 2);
    bytes.append(data, size);
    AppendCount(bytes, 0);
    return bytes;
}

}  // namespace

// The terminator is counted too: a root item (count 3) then a "usr" item (count 6) gives 2 + 3 + 6
// = 11. A null list gives 0, not 2.
int GetPidlSize(const ItemIdList* list)
{
    if (!list)
        return 0;
    int size = 2;
    for (const ItemIdList* item = list; !IsPidlTerminator(item); item = GetNextPidlItem(item))
        size += ItemCount(item);
    return size;
}

int GetPidlDataSize(const ItemIdList* list)
{
    return list ? GetPidlSize(list) - 2 : 0;
}

const ItemIdList* GetNextPidlItem(const ItemIdList* item)
{
    if (!item || IsPidlTerminator(item))
        return nullptr;
    return AsList(Bytes(item) + ItemCount(item));
}

bool IsPidlTerminator(const ItemIdList* item)
{
    return item && ItemCount(item) == 0;
}

const ItemIdList* GetNextRealPidlItem(const ItemIdList* item)
{
    const ItemIdList* next = GetNextPidlItem(item);
    return IsPidlTerminator(next) ? nullptr : next;
}

// For the Desktop or a one-item list the list itself is returned, since no real item follows it.
const ItemIdList* GetLastPidlItem(const ItemIdList* list)
{
    const ItemIdList* last = list;
    for (const ItemIdList* next = GetNextRealPidlItem(list); next; next = GetNextRealPidlItem(next))
        last = next;
    return last;
}

CShellPidl CopyPidlBytes(const ItemIdList* start, int byteCount)
{
    CShellPidl copy;
    // A negative count, or a positive one with no source, gives a null owner; a count of 0 gives
    // the Desktop even from a null start.
    if (byteCount < 0 || (!start && byteCount > 0))
        return copy;
    copy.m_bytes = Terminated(reinterpret_cast<const char*>(Bytes(start)), byteCount);
    return copy;
}

CShellPidl CopyPidl(const ItemIdList* list)
{
    if (!list)
        return {};
    return CopyPidlBytes(list, GetPidlDataSize(list));
}

CShellPidl CopyFirstPidlItem(const ItemIdList* list)
{
    if (!list)
        return {};
    return CopyPidlBytes(list, IsPidlTerminator(list) ? 0 : ItemCount(list));
}

CShellPidl CopyPidlRange(const ItemIdList* first, const ItemIdList* end)
{
    if (!first)
        return {};
    if (!end)
        return CopyPidl(first);
    // end is the first item left out and must lie in the same list at or after first; a null end
    // copies up to the terminator.
    return CopyPidlBytes(first, int(Bytes(end) - Bytes(first)));
}

// Built in one allocation, as the lists a listing makes for every row are.
CShellPidl ConcatPidls(const ItemIdList* first, const ItemIdList* second)
{
    // A null side adds no bytes; only two nulls give a null owner instead of the Desktop.
    if (!first && !second)
        return {};
    const int firstSize = GetPidlDataSize(first);
    const int secondSize = GetPidlDataSize(second);
    CShellPidl joined;
    joined.m_bytes.reserve(firstSize + secondSize + 2);
    joined.m_bytes.append(reinterpret_cast<const char*>(Bytes(first)), firstSize);
    joined.m_bytes.append(reinterpret_cast<const char*>(Bytes(second)), secondSize);
    AppendCount(joined.m_bytes, 0);
    return joined;
}

CShellPidl MakePidlItem(PidlItemKind kind, const QByteArray& name)
{
    CShellPidl item;
    item.m_bytes.reserve(ItemSize(name) + 2);
    AppendItem(item.m_bytes, kind, name);
    AppendCount(item.m_bytes, 0);
    return item;
}

CShellPidl AppendPathComponent(const ItemIdList* folder, const QByteArray& name)
{
    const int folderSize = GetPidlDataSize(folder);
    CShellPidl child;
    child.m_bytes.reserve(folderSize + ItemSize(name) + 2);
    child.m_bytes.append(reinterpret_cast<const char*>(Bytes(folder)), folderSize);
    AppendItem(child.m_bytes, PidlItemKind::PathComponent, name);
    AppendCount(child.m_bytes, 0);
    return child;
}

PidlItemKind GetPidlItemKind(const ItemIdList* item)
{
    // Null, the terminator and items shorter than three bytes have no kind byte and report kind 0,
    // which no enumerator names.
    if (!item || ItemCount(item) < 3)
        return PidlItemKind(0);
    return PidlItemKind(Bytes(item)[2]);
}

QByteArray GetPidlItemName(const ItemIdList* item)
{
    if (GetPidlItemKind(item) != PidlItemKind::PathComponent)
        return {};
    return QByteArray(reinterpret_cast<const char*>(Bytes(item) + 3), ItemCount(item) - 3);
}

CShellPidl NativePathToPidl(const QByteArray& path)
{
    // Parsing a name the shell cannot find fails there, so it fails here too.
    struct stat status;
    // lstat does not follow a final link, so a dangling link still gets a list; relative paths are
    // refused.
    if (!path.startsWith('/') || lstat(path.constData(), &status) != 0)
        return {};
    return ComposePathPidl(path);
}

CShellPidl ComposePathPidl(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return {};
    CShellPidl list = MakePidlItem(PidlItemKind::FileSystemRoot);
    for (const QByteArray& component : path.split('/')) {
        // Empty parts from doubled or trailing slashes are skipped, as is ".": "/usr//bin/." gives
        // root, "usr", "bin".
        if (component.isEmpty() || component == ".")
            continue;
        // ".." drops the last name only when one follows the root, so "/a/../b" gives root, "b"
        // and "/.." stays at the root.
        if (component == "..") {
            if (GetNextRealPidlItem(list.Get()))
                list.SetParent(list.Get());
            continue;
        }
        list = AppendPathComponent(list.Get(), component);
    }
    return list;
}

CShellPidl PathToPidl(const QString& path)
{
    return NativePathToPidl(NameBytes(path));
}

CShellPidl::CShellPidl(const ItemIdList* list) : m_bytes(CopyPidl(list).m_bytes)
{
}

// Desktop is the bare terminator, and Computer and Network are one payload-free item each; Home
// and Documents come from the disk and are null when their folder cannot be found.
CShellPidl::CShellPidl(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::Desktop:
        m_bytes = Terminated(nullptr, 0);
        break;
    case SpecialFolder::Computer:
        m_bytes = MakePidlItem(PidlItemKind::Computer).m_bytes;
        break;
    case SpecialFolder::Network:
        m_bytes = MakePidlItem(PidlItemKind::Network).m_bytes;
        break;
    case SpecialFolder::Home:
        m_bytes = PathToPidl(AppPaths::homeFolder()).m_bytes;
        break;
    case SpecialFolder::Documents:
        m_bytes = PathToPidl(AppPaths::documentsFolder()).m_bytes;
        break;
    }
}

const ItemIdList* CShellPidl::Get() const
{
    // A default-made owner has no bytes and gets a null pointer, unlike the Desktop, which holds
    // its two-byte terminator.
    return m_bytes.isNull() ? nullptr : AsList(reinterpret_cast<const unsigned char*>(m_bytes.constData()));
}

bool CShellPidl::IsDesktop() const
{
    return IsPidlTerminator(Get());
}

void CShellPidl::Free()
{
    m_bytes = QByteArray();
}

void CShellPidl::Assign(const CShellPidl& other)
{
    m_bytes = other.m_bytes;
}

void CShellPidl::SetConcat(const ItemIdList* first, const ItemIdList* second)
{
    m_bytes = ConcatPidls(first, second).m_bytes;
}

void CShellPidl::SetLastItem(const ItemIdList* list)
{
    m_bytes = CopyPidl(GetLastPidlItem(list)).m_bytes;
}

void CShellPidl::SetParent(const ItemIdList* list)
{
    // The new bytes are built before m_bytes is replaced, so list may point into this owner's own
    // bytes. Root, "usr", "bin" becomes root, "usr", and a one-item list becomes the Desktop.
    m_bytes = CopyPidlRange(list, GetLastPidlItem(list)).m_bytes;
}

QByteArray CShellPidl::GetNativePath() const
{
    const ItemIdList* item = Get();
    if (GetPidlItemKind(item) != PidlItemKind::FileSystemRoot)
        return {};
    QByteArray path("/");
    for (item = GetNextRealPidlItem(item); item; item = GetNextRealPidlItem(item)) {
        if (GetPidlItemKind(item) != PidlItemKind::PathComponent)
            return {};
        // The root gives the leading slash, so only later names get one: root, "usr", "bin" gives
        // "/usr/bin".
        if (!path.endsWith('/'))
            path.append('/');
        path.append(GetPidlItemName(item));
    }
    return path;
}

QString CShellPidl::GetPath() const
{
    return NameText(GetNativePath());
}

int CShellPidl::GetIconIndex(quint32) const
{
    // Small and open icons are one theme icon here, so the extra flags choose nothing.
    const QString path = GetPath();
    struct stat status;
    // The Desktop counts as a folder without asking the disk; other items are folders only when
    // stat, which follows links, finds a directory, so a missing path gets the file icon.
    const bool folder =
        IsDesktop() || (!path.isEmpty() && stat(NameBytes(path).constData(), &status) == 0 && S_ISDIR(status.st_mode));
    return GetSystemIconIndex(path, folder ? kFileAttributeDirectory : 0);
}

QString CShellPidl::GetTypeName() const
{
    const QString path = GetPath();
    if (path.isEmpty())
        return {};
    // By name only: a type is never worth opening a file (it may be a FIFO).
    static const QMimeDatabase mimeTypes;
    return mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).comment();
}
