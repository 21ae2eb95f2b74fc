/*
 * Works out the per-user data folder and creates folder chains with plain mkdir calls. A folder
 * counts as present only when stat finds a directory there.
 */
#include "app/core/user_folders.h"

#include "platform/app_paths.h"
#include "platform/name_bytes.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

bool isFolder(const QByteArray& path)
{
    struct stat info { };
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

bool CreateFolderTree(const QString& path)
{
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    if (lastSlash < 0)
        return false;
    if (lastSlash == 0)
        return true;  // the root
    const QByteArray folder = NameBytes(path.left(lastSlash));
    if (isFolder(folder))
        return true;
    // The search starts at 1 so the root is skipped. Each ancestor is made in turn and failures
    // are ignored, since most already exist: for "/a/b/c.txt", mkdir gets "/a" and then "/a/b",
    // and only the final isFolder decides the result.
    for (qsizetype slash = folder.indexOf('/', 1); slash >= 0; slash = folder.indexOf('/', slash + 1))
        ::mkdir(folder.left(slash).constData(), 0777);
    ::mkdir(folder.constData(), 0777);
    return isFolder(folder);
}

QString GetPreferredUserDataFolder()
{
    return withSlash(AppPaths::documentsFolder()) + QStringLiteral("Quillmark/");
}

QString GetUserDataFolder()
{
    QString inDocuments = GetPreferredUserDataFolder();
    if (CreateFolderTree(inDocuments))
        return inDocuments;
    QString fallback = withSlash(AppPaths::dataFolder());
    CreateFolderTree(fallback);
    return fallback;
}
