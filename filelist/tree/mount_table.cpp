/*
 * Reads the machine's mounts from a kernel mountinfo text and answers which mount holds a path.
 * One process-wide source, guarded by a mutex, holds either a list given by the program, which
 * then always wins, or the file to read; CurrentMountTable hands out a copy of the list or parses
 * the file afresh on each call. MountHolding picks the mount with the longest matching folder, the
 * later one on a tie.
 */
#include "mount_table.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// The kernel writes blanks, tabs, newlines and backslashes of a mount folder as three octal digits.
QByteArray Unescape(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&field](qsizetype at) { return field[at] >= '0' && field[at] <= '7'; };
        // Only a backslash followed by three octal digits is replaced; for example "\040" gives
        // 0<<6 | 4<<3 | 0 = 32, a blank. A backslash without them stays as it is.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            bytes.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return bytes;
}

struct TableSource {
    std::mutex mutex;
    QString file;
    std::shared_ptr<const std::vector<MountEntry>> entries;
};

TableSource& Source()
{
    // One source for the process, built on first use.
    static TableSource source;
    return source;
}

QString DefaultTableFile()
{
    const QByteArray chosen = qgetenv("QMK_MOUNT_TABLE");
    return chosen.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : QFile::decodeName(chosen);
}

bool Holds(const QByteArray& mountPoint, const QByteArray& path)
{
    // The root mount holds every absolute path.
    if (mountPoint == "/")
        return path.startsWith('/');
    // The prefix must end at a slash: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
    return path == mountPoint || (path.startsWith(mountPoint) && path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(const QByteArray& text)
{
    std::vector<MountEntry> table;
    for (const QByteArray& line : text.split('\n')) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        // The fixed fields before the "-" take indexes 0 to 5, and the type and source follow it,
        // so shorter lines, the empty last line, and lines whose mount folder is not absolute are
        // skipped.
        if (separator < 6 || separator + 2 >= fields.size() || !fields[4].startsWith('/'))
            continue;
        table.push_back({Unescape(fields[4]), Unescape(fields[separator + 1]), Unescape(fields[separator + 2])});
    }
    return table;
}

void UseMountTableFile(const QString& path)
{
    TableSource& source = Source();
    const std::lock_guard lock(source.mutex);
    source.file = path;
    // A list given before is dropped, so the next call reads the new file.
    source.entries.reset();
}

void UseMountTable(std::vector<MountEntry> entries)
{
    TableSource& source = Source();
    const std::lock_guard lock(source.mutex);
    source.entries = std::make_shared<const std::vector<MountEntry>>(std::move(entries));
}

std::vector<MountEntry> CurrentMountTable()
{
    TableSource& source = Source();
    QString file;
    {
        const std::lock_guard lock(source.mutex);
        if (source.entries)
            return *source.entries;
        // The file to read is chosen under the lock, but read after it, so a slow read holds no
        // other thread.
        file = source.file.isEmpty() ? DefaultTableFile() : source.file;
    }
    QFile table(file);
    // An unreadable file gives an empty table.
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // A proc file has no size to ask: read until it ends.
    return ParseMountInfo(table.readAll());
}

const MountEntry* MountHolding(const std::vector<MountEntry>& table, const QByteArray& path)
{
    const MountEntry* best = nullptr;
    // A later line over the same folder hides the earlier mount, so the last of the longest wins.
    for (const MountEntry& entry : table) {
        // ">=" lets a later mount over the same folder replace an earlier one.
        if (Holds(entry.mountPoint, path) && (!best || entry.mountPoint.size() >= best->mountPoint.size()))
            best = &entry;
    }
    return best;
}

bool IsMountPoint(const std::vector<MountEntry>& table, const QByteArray& path)
{
    // Only an exact match of the unescaped folder bytes counts.
    return std::any_of(table.begin(), table.end(),
                       [&path](const MountEntry& entry) { return entry.mountPoint == path; });
}
