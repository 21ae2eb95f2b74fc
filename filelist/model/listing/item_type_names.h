#pragma once

#include "filter_regex.h"

#include <QHash>
#include <QMimeDatabase>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// Whether renaming an item may change its type text: a type follows from the text after a name's first dot, or
// from the whole name when it has none.
bool MayTypeNameDiffer(const QString& before, const QString& after);

// The type texts of the listed items, by name only as CShellPidl::GetTypeName gives them, for one
// listing. Asking the MIME database costs microseconds a name; but unless a name is one of the few
// that a whole-name or wildcard pattern matches, its type follows from the text after its first dot
// alone, so each such ending is asked once. Used by one thread.
class ItemTypeNames {
public:
    // The listing's cancel: the first listing of a process reads the database's patterns, which a
    // cancel cuts short.
    explicit ItemTypeNames(const std::atomic<bool>& cancel);

    QString TypeName(const QString& name);
    // A folder's type, whatever its name says ("x.jpg" may be a folder).
    const QString& FolderTypeName();

private:
    QString LookUp(const QString& name) const;
    // Nothing when the patterns are not there, the listing being cancelled.
    std::optional<bool> MatchesWholeName(const QString& name);

    const std::atomic<bool>& m_cancel;
    QMimeDatabase m_mimeTypes;
    QHash<QString, QString> m_byEnding;
    std::unique_ptr<FilterRegex> m_wildcards;  // its own matcher, made at the first name
    bool m_wildcardsCompiled = false;  // tried once: a pattern that does not compile is not tried per row
    // Every row of a listing comes here: the lowered name and the ending reuse these.
    QString m_lowered;
    QString m_ending;
    QString m_folderType;
};
