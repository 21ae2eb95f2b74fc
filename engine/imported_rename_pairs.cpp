/*
 * Finds an imported new name for an item. It looks up the name first and then, with fullPath set,
 * folder/name; lookups lower the text through MakeKey.
 */
#include "engine/imported_rename_pairs.h"

#include "engine/text/case_mapping.h"

QString ImportedRenamePairs::MakeKey(const QString& nameOrPath)
{
    return LowerCaseUnits(nameOrPath);
}

std::optional<QString> ImportedRenamePairs::Lookup(const QString& folder, const QString& name) const
{
    if (newNames.isEmpty())
        return std::nullopt;
    auto found = newNames.constFind(MakeKey(name));
    if (found == newNames.constEnd() && fullPath)
        found = newNames.constFind(MakeKey(folder + u'/' + name));
    if (found == newNames.constEnd())
        return std::nullopt;
    return *found;
}
