/*
 * Gives each file a small integer naming its icon type. GetSystemIconIndex asks the current query,
 * by default the MIME database by file name, and caches answers per extension and for folders in
 * one static IconCache. The indexes point into a mutex-guarded, process-wide IconList of theme
 * names that only grows, so an index handed out stays valid. SystemIconAt turns an index into a
 * QIcon once and keeps it. SetSystemIconQuery swaps the query and drops the folder and extension
 * caches, so later lookups are asked anew.
 */
#include "app/core/system_icons.h"

#include "engine/text/path_parts.h"

#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>

#include <utility>

namespace {

constexpr int kMaxCachedExtensions = 200;

// The list of icon names with their generic fallbacks; index 0 is the file of no known type, so
// "above 0" means a type was found. Theme lookups wait for the UI thread: QIcon is not safe on
// the listing thread.
class IconList {
public:
    IconList() { m_entries.append({QStringLiteral("unknown"), QStringLiteral("text-x-generic")}); }

    // Linear search by icon name under the lock; a new name is appended, so one name always yields
    // one index. A repeat's generic name is ignored.
    int indexOf(const QString& iconName, const QString& genericName)
    {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).first == iconName)
                return static_cast<int>(i);
        }
        m_entries.append({iconName, genericName});
        return static_cast<int>(m_entries.size() - 1);
    }

    std::pair<QString, QString> namesAt(int index)
    {
        QMutexLocker lock(&m_mutex);
        // An index out of range, negative included, gives an empty pair instead of failing.
        return index >= 0 && index < m_entries.size() ? m_entries.at(index) : std::pair<QString, QString>();
    }

private:
    QMutex m_mutex;
    QList<std::pair<QString, QString>> m_entries;
};

IconList& iconList()
{
    static IconList list;
    return list;
}

int queryMimeDatabase(const QString& path, bool folder)
{
    static const QMimeDatabase database;
    const QMimeType type = folder ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                                  : database.mimeTypeForFile(GetLastPathComponent(path), QMimeDatabase::MatchExtension);
    // An invalid type or the database's default type gives 0, the unknown entry.
    if (!type.isValid() || type.isDefault())
        return 0;
    return iconList().indexOf(type.iconName(), type.genericIconName());
}

struct IconCache {
    SystemIconQuery query = queryMimeDatabase;
    // -1 means not yet asked; any answer, 0 included, is then kept until SetSystemIconQuery.
    int folderIndex = -1;
    QHash<QString, int> extensions;
    const QSet<QString> neverCached = {QStringLiteral("exe"), QStringLiteral("ico"), QStringLiteral("lnk"),
                                       QStringLiteral("cur")};
};

IconCache& cache()
{
    static IconCache icons;
    return icons;
}

}  // namespace

int GetSystemIconIndex(const QString& path, quint32 attributes)
{
    IconCache& icons = cache();
    if (attributes & kFileAttributeDirectory) {
        if (icons.folderIndex == -1)
            icons.folderIndex = icons.query(path, true);
        return icons.folderIndex;
    }
    const QString title = GetLastPathComponent(path);
    const qsizetype dot = title.lastIndexOf(u'.');
    // Only the text after the last dot counts, lower-cased: "Report.TAR.GZ" gives "gz". A name
    // without a dot, or ending in one, has no extension and is never cached.
    const QString extension = dot < 0 ? QString() : title.mid(dot + 1).toLower();
    if (!extension.isEmpty()) {
        if (const auto cached = icons.extensions.constFind(extension); cached != icons.extensions.cend())
            return *cached;
    }
    const int index = icons.query(path, false);
    // Only found types (above 0) are cached, so an unknown extension is asked every time. Once 200
    // extensions are held, new ones are asked each time rather than replacing old entries.
    if (index > 0 && !extension.isEmpty() && icons.extensions.size() < kMaxCachedExtensions
        && !icons.neverCached.contains(extension))
        icons.extensions.insert(extension, index);
    return index;
}

void ResetIconCache()
{
    if (!cache().extensions.isEmpty())
        cache().extensions.clear();
}

QString SystemIconNameAt(int index)
{
    return iconList().namesAt(index).first;
}

QIcon SystemIconAt(int index)
{
    // One theme lookup per type: a list paints the same few icons on every row.
    static QHash<int, QIcon> loaded;
    // Keyed by index, which stays valid as the list only grows; an unknown index returns before
    // the insert and is never stored.
    if (const auto found = loaded.constFind(index); found != loaded.cend())
        return *found;
    const auto [name, generic] = iconList().namesAt(index);
    if (name.isEmpty())
        return QIcon();
    // Falls back to the generic name when the theme lacks the specific one.
    QIcon icon = QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon::fromTheme(generic);
    loaded.insert(index, icon);
    return icon;
}

void SetSystemIconQuery(SystemIconQuery query)
{
    IconCache& icons = cache();
    icons.query = query ? query : queryMimeDatabase;
    icons.folderIndex = -1;
    icons.extensions.clear();
}
