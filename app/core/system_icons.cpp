#include "app/core/system_icons.h"

#include "engine/text/path_parts.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <QStringList>

namespace {

constexpr int kMaxCachedExtensions = 200;

// The list of icon names; index 0 is the file of no known type, so "above 0" means a type
// was found.
class IconList
{
public:
    IconList() { m_names << QStringLiteral("unknown"); }

    int indexOf(const QString& iconName)
    {
        QMutexLocker lock(&m_mutex);
        const qsizetype found = m_names.indexOf(iconName);
        if (found >= 0)
            return static_cast<int>(found);
        m_names << iconName;
        return static_cast<int>(m_names.size() - 1);
    }

    QString nameAt(int index)
    {
        QMutexLocker lock(&m_mutex);
        return m_names.value(index);
    }

private:
    QMutex m_mutex;
    QStringList m_names;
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
    if (!type.isValid() || type.isDefault())
        return 0;
    QString iconName = type.iconName();
    if (!QIcon::hasThemeIcon(iconName) && !type.genericIconName().isEmpty())
        iconName = type.genericIconName();
    return iconList().indexOf(iconName);
}

struct IconCache
{
    SystemIconQuery query = queryMimeDatabase;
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
    const QString extension = dot < 0 ? QString() : title.mid(dot + 1).toLower();
    if (!extension.isEmpty()) {
        if (const auto cached = icons.extensions.constFind(extension); cached != icons.extensions.cend())
            return *cached;
    }
    const int index = icons.query(path, false);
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
    return index < 0 ? QString() : iconList().nameAt(index);
}

QIcon SystemIconAt(int index)
{
    const QString name = SystemIconNameAt(index);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

void SetSystemIconQuery(SystemIconQuery query)
{
    IconCache& icons = cache();
    icons.query = query ? query : queryMimeDatabase;
    icons.folderIndex = -1;
    icons.extensions.clear();
}
