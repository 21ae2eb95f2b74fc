#pragma once

#include "mount_table.h"
#include "tree_item_data.h"

#include <QString>

#include <map>
#include <vector>

// The places above the file system's folders: the top entries (the home folder, mounted volumes, then
// "/"), the network shares that are mounted, and the virtual folders holding them.

// The entries of the Computer folder, and so of the Desktop: home folder, volumes, "/", in this order,
// so a path search meets the most specific entry first.
std::vector<TreeChildInfo> ComputerEntries();
// Mounted network file systems.
std::vector<TreeChildInfo> NetworkEntries();

TreeChildInfo DesktopEntry();
TreeChildInfo NetworkEntry();

// A path on a network share: a "//server/share" name or a folder on a network mount.
bool IsNetworkPath(const QString& path);
// A path on a volume whose content may change under the tree: removable media and network shares.
bool IsRemovablePath(const QString& path);
// The children of the folder on which a mount of the table sits, each with whether it is a kernel file
// system; the last mount over a folder counts.
std::map<QByteArray, bool> MountFoldersIn(const std::vector<MountEntry>& table, const QByteArray& folder);
