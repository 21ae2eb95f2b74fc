#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Imported old-name to new-name pairs; they take precedence over every other criterion. Never saved.
struct ImportedRenamePairs {
    QHash<QString, QString> newNames;  // keyed by MakeKey of the old name, or of the full path
    bool fullPath = false;

    static QString MakeKey(const QString& nameOrPath);
    // The new name for the item, if a pair names it.
    std::optional<QString> Lookup(const QString& folder, const QString& name) const;
};
