#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The mounts of the machine as the kernel lists them, read without asking any mounted file system: a
// share that no longer answers would block a stat or statvfs of its folder for good.
struct MountEntry {
    QByteArray mountPoint;  // bytes, unescaped
    QByteArray fileSystemType;  // with its subtype, such as "fuse.sshfs"
    QByteArray source;  // the device or share
};

// The lines of a mountinfo file; malformed lines are left out.
std::vector<MountEntry> ParseMountInfo(const QByteArray& text);

// Where the tree reads the mounts from: by default the file named by QMK_MOUNT_TABLE, else the
// process's own /proc/self/mountinfo. A file path or a list given here replaces it for the process.
void UseMountTableFile(const QString& path);
void UseMountTable(std::vector<MountEntry> entries);
// Any thread.
std::vector<MountEntry> CurrentMountTable();

// The mount that holds the path (the one whose folder is its longest prefix); null when none does.
const MountEntry* MountHolding(const std::vector<MountEntry>& table, const QByteArray& path);
bool IsMountPoint(const std::vector<MountEntry>& table, const QByteArray& path);
