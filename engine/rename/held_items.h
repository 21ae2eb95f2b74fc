#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

// The items of one run that a replacing move or copy must never take the place of: those still at
// their names and those the run put in place. Where a file system keeps inode numbers stable they
// tell the items apart. Where it does not (FUSE without its own numbers, SMB shares, FAT and NTFS
// drivers) two spellings of one file may show two numbers, so there the paths the items stand at
// now are compared as such a file system compares names, without regard to letter case, and a file
// with more than one name may be an item under another name: such a target is refused, even when it
// might have been another item.
class HeldItems {
public:
    void Note(const QByteArray& path);
    // A planned target before the walk: where inode numbers cannot tell, a file with more than one
    // name then stays held after a move made a copy of its other name and left it with one.
    void NoteTarget(const QByteArray& path);
    // The item at `from` now stands at `to`; a moved folder takes the items inside it along.
    void Moved(const QByteArray& from, const QByteArray& to, bool folder);
    // Whether replacing `newPath` would take the place of an item of the run other than the one
    // at `oldPath`.
    bool Holds(const QByteArray& oldPath, const QByteArray& newPath) const;

private:
    struct FileIdentity {
        uint64_t device;
        uint64_t inode;
        bool operator==(const FileIdentity&) const = default;
    };
    struct FileIdentityHash {
        size_t operator()(const FileIdentity& id) const { return std::hash<uint64_t>()(id.inode * 31 + id.device); }
    };

    bool TrustsInodes(uint64_t device, const QByteArray& path) const;

    std::unordered_set<FileIdentity, FileIdentityHash> m_identities;
    std::map<QString, int> m_foldedPaths;  // ordered, so a folder's items are one range
    mutable std::unordered_map<uint64_t, bool> m_trustByDevice;
};
