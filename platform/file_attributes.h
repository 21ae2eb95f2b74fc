#pragma once

#include "platform/link_handling.h"
#include "platform/platform_status.h"

#include <QByteArray>

#include <cstdint>
#include <sys/types.h>

// Attribute bits of a file in their Windows values, which stored data and the criteria use.
// Read-only lives in the write bits of the mode; hidden, system and archive live in the extended
// attribute "user.DOSATTRIB" as Linux file servers keep them; a name starting with "." counts
// as hidden too.
namespace FileAttribute {
constexpr std::uint32_t ReadOnly = 0x01;
constexpr std::uint32_t Hidden = 0x02;
constexpr std::uint32_t System = 0x04;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t Normal = 0x80;
// The bits that writeFileAttributes can change.
constexpr std::uint32_t Settable = ReadOnly | Hidden | System | Archive;
}  // namespace FileAttribute

// Paths are native byte strings, as found on disk.
// Reads the attributes, following a symbolic link; Normal alone when no other bit applies.
PlatformStatus readFileAttributes(const QByteArray& path, std::uint32_t& attributes);
// The same for a caller that already holds the file's mode (a listing's statx), saving a stat.
PlatformStatus readFileAttributes(const QByteArray& path, mode_t mode, std::uint32_t& attributes);
// What the item itself holds, a symbolic link not followed: the Hidden bit that only a dot name
// implies is left out, so writing the result back stores nothing the item did not have.
PlatformStatus readOwnFileAttributes(const QByteArray& path, std::uint32_t& attributes);
// The same for an item named relative to an open folder, as a listing reads it: the folder's path is not
// walked again for every item.
PlatformStatus readFileAttributesAt(int folderFd, const QByteArray& name, mode_t mode, std::uint32_t& attributes);

// Sets the settable bits of the item itself to those of `attributes` (other bits of the argument
// are ignored); stored is exactly what is asked, a dot name stays hidden whatever is written.
// Hidden, system or archive on a file system without user extended attributes give ENOTSUP. A
// symbolic link holds none of the bits: asking for one gives EPERM and changes nothing,
// neither the link nor the file it points to. The owner of a read-only file may change its bits.
PlatformStatus writeFileAttributes(const QByteArray& path, std::uint32_t attributes);
