/*
 * Restores the real byte names behind a file dialog's path by matching each damaged component
 * against the entries of its folder.
 */
#include "platform/dialog_path.h"

#include "platform/name_bytes.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <optional>

namespace {

// The one entry of `folder` that a Qt dialog shows as `text`; none when no entry or several do.
std::optional<QByteArray> EntryShownAs(const QByteArray& folder, const QString& text)
{
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return std::nullopt;
    std::optional<QByteArray> found;
    bool several = false;
    while (const dirent* entry = ::readdir(listing)) {  // NOLINT(concurrency-mt-unsafe): a stream of its own
        const QByteArray name(entry->d_name);
        if (QFile::decodeName(name) != text)
            continue;
        // A second match stops the scan, and the result is none.
        several = found.has_value();
        found = name;
        if (several)
            break;
    }
    ::closedir(listing);
    return several ? std::nullopt : found;
}

}  // namespace

QString NameTextOfDialogPath(const QString& dialogPath)
{
    // Relative paths and paths without U+FFFD are returned as they are.
    if (!dialogPath.startsWith(u'/') || !dialogPath.contains(QChar::ReplacementCharacter))
        return dialogPath;
    QByteArray path;
    for (const QString& component : dialogPath.split(u'/', Qt::SkipEmptyParts)) {
        std::optional<QByteArray> name;
        if (component.contains(QChar::ReplacementCharacter))
            name = EntryShownAs(path.isEmpty() ? QByteArray("/") : path, component);
        // A component with no single match, or with no U+FFFD in it, keeps its UTF-8 bytes.
        path += '/' + name.value_or(component.toUtf8());
    }
    return NameText(path);
}
