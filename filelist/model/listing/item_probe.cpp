/*
 * Fills an ItemProbe's kind, size, times and attributes, either from statx relative to the open
 * folder or, for a deferred plain file, from its name alone. Times are whole seconds, clamped at
 * 0, and a leading dot sets the hidden bit whenever the stored attributes are not read.
 */
#include "item_probe.h"

#include "platform/file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

int64_t SecondsOf(const struct statx_timestamp& time)
{
    return std::max<int64_t>(0, time.tv_sec);
}

}  // namespace

void SetDeferredFacts(ItemProbe& probe)
{
    probe.isFolder = false;
    probe.isLink = false;
    probe.attributes = probe.name.startsWith(u'.') ? FileAttribute::Hidden : FileAttribute::Normal;
    probe.factsRead = true;
}

void ReadItemFacts(int folderFd, ItemProbe& probe)
{
    constexpr unsigned kWanted = STATX_TYPE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    // Looks at the entry itself first, neither following a link nor triggering an automount; a
    // failed call returns with factsRead left false.
    struct statx info { };
    if (::statx(folderFd, probe.nameBytes.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kWanted, &info) != 0)
        return;
    probe.isLink = S_ISLNK(info.stx_mode);
    if (probe.isLink) {
        struct statx target { };
        if (::statx(folderFd, probe.nameBytes.constData(), AT_NO_AUTOMOUNT, kWanted, &target) == 0)
            info = target;
        else
            info.stx_size = 0;
    }
    // An entry that is no longer a plain file is read whole, as any other.
    if (probe.facts == ItemProbe::Facts::SizeAndTimes && !S_ISREG(info.stx_mode))
        probe.facts = ItemProbe::Facts::All;
    probe.isFolder = S_ISDIR(info.stx_mode);
    probe.size = probe.isFolder ? 0 : info.stx_size;
    // The birth time only when the file system reported one, else 0.
    probe.created = (info.stx_mask & STATX_BTIME) ? SecondsOf(info.stx_btime) : 0;
    probe.modified = SecondsOf(info.stx_mtime);
    probe.accessed = SecondsOf(info.stx_atime);
    if (probe.facts == ItemProbe::Facts::SizeAndTimes
        || !readFileAttributesAt(folderFd, probe.nameBytes, info.stx_mode, probe.attributes).ok())
        probe.attributes = probe.name.startsWith(u'.') ? FileAttribute::Hidden : FileAttribute::Normal;
    probe.factsRead = true;
}
