#include "engine/rename/held_items.h"

#include "platform/fileops/rename_primitives.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

QString Folded(const QByteArray& path)
{
    return QFile::decodeName(path).toCaseFolded();
}

// File systems whose inode numbers may differ between two spellings of one item, or change while
// it is not in use.
bool NumbersMayDrift(long type)
{
    constexpr long kFuse = 0x65735546;
    constexpr long kCifs = 0xFF534D42;
    constexpr long kSmb2 = 0xFE534D42;
    constexpr long kSmb = 0x517B;
    constexpr long kFat = 0x4D44;
    constexpr long kExfat = 0x2011BAB0;
    constexpr long kNtfs = 0x5346544E;
    constexpr long kNtfs3 = 0x7366746E;
    for (const long drifting : {kFuse, kCifs, kSmb2, kSmb, kFat, kExfat, kNtfs, kNtfs3}) {
        if (type == drifting)
            return true;
    }
    return false;
}

}  // namespace

void HeldItems::Note(const QByteArray& path)
{
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return;
    m_identities.insert({uint64_t(info.st_dev), uint64_t(info.st_ino)});
    ++m_foldedPaths[Folded(path)];
}

void HeldItems::NoteTarget(const QByteArray& path)
{
    struct stat info { };
    if (::lstat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode) && info.st_nlink > 1
        && !TrustsInodes(uint64_t(info.st_dev), path))
        ++m_foldedPaths[Folded(path)];
}

void HeldItems::Moved(const QByteArray& from, const QByteArray& to, bool folder)
{
    const QString oldKey = Folded(from);
    if (const auto found = m_foldedPaths.find(oldKey); found != m_foldedPaths.end() && --found->second == 0)
        m_foldedPaths.erase(found);
    if (folder) {
        const QString prefix = oldKey + u'/';
        const QString newPrefix = Folded(to) + u'/';
        std::map<QString, int> inside;
        auto entry = m_foldedPaths.lower_bound(prefix);
        while (entry != m_foldedPaths.end() && entry->first.startsWith(prefix)) {
            inside[newPrefix + entry->first.mid(prefix.size())] += entry->second;
            entry = m_foldedPaths.erase(entry);
        }
        for (const auto& [key, count] : inside)
            m_foldedPaths[key] += count;
    }
    Note(to);
}

bool HeldItems::Holds(const QByteArray& oldPath, const QByteArray& newPath) const
{
    struct stat target { };
    if (::lstat(newPath.constData(), &target) != 0)
        return false;
    // The item's own entry under another path is no other item.
    if (struct stat source {};
        ::lstat(oldPath.constData(), &source) == 0 && isSameEntry(oldPath, newPath, source, target))
        return false;
    if (m_identities.count({uint64_t(target.st_dev), uint64_t(target.st_ino)}) != 0)
        return true;
    if (TrustsInodes(uint64_t(target.st_dev), newPath))
        return false;
    // Another name of a file may be one of an item of the run, which the numbers cannot tell.
    return m_foldedPaths.count(Folded(newPath)) != 0 || (!S_ISDIR(target.st_mode) && target.st_nlink > 1);
}

bool HeldItems::TrustsInodes(uint64_t device, const QByteArray& path) const
{
    const auto known = m_trustByDevice.find(device);
    if (known != m_trustByDevice.end())
        return known->second;
    struct statfs info { };
    // Not knowing the file system is no reason to trust it.
    const bool trusted = ::statfs(path.constData(), &info) == 0 && !NumbersMayDrift(long(info.f_type));
    m_trustByDevice.emplace(device, trusted);
    return trusted;
}
