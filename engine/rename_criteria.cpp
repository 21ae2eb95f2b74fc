/*
 * Decides whether the criteria panels would change any name. IsCriteriaGroupActive checks one
 * group box id: a panel with an enabled flag must have it set, and at least one of its values must
 * differ from its default. IsAnyCriterionActive asks each panel id in turn and then falls back to
 * the imported rename pairs. Numbers typed as text count only when TextToInt reads them as
 * nonzero.
 */
#include "engine/rename_criteria.h"

#include "engine/text/text_conversion.h"

namespace {

// Returns true as soon as one text reads as a nonzero number, so texts such as the default "0" do
// not count; an empty list gives false.
bool AnyNumberSet(std::initializer_list<const QString*> texts)
{
    for (const QString* text : texts) {
        if (TextToInt(*text) != 0)
            return true;
    }
    return false;
}

bool IsRemoveActive(const RenameCriteria::Remove& r)
{
    // The crop-mode and leading-dots selections alone do not make the panel active.
    return AnyNumberSet({&r.firstCount, &r.lastCount, &r.rangeFrom, &r.rangeTo}) || !r.characters.isEmpty()
           || !r.words.isEmpty() || !r.cropMarker.isEmpty() || r.digits || r.letters || r.symbols || r.highChars
           || r.trim || r.doubleBlanks || r.accents;
}

}  // namespace

bool IsCriteriaGroupActive(const RenameCriteria& c, int groupBoxId)
{
    // The new location and special groups have no enabled flag, so only their contents decide. Any
    // id without a case, kGroupFilters included, reaches the default and reports false.
    switch (groupBoxId) {
    case kGroupRegex:
        return c.regex.enabled && (!c.regex.match.isEmpty() || !c.regex.replacement.isEmpty());
    case kGroupName:
        return c.name.enabled && (c.name.mode != 0 || !c.name.fixedName.isEmpty());
    case kGroupReplace:
        return c.replace.enabled && (!c.replace.search.isEmpty() || !c.replace.replacement.isEmpty());
    case kGroupCase:
        return c.caseChange.enabled && (c.caseChange.mode != 0 || !c.caseChange.exceptions.isEmpty());
    case kGroupRemove:
        return c.remove.enabled && IsRemoveActive(c.remove);
    case kGroupMoveCopy:
        return c.moveCopy.enabled && c.moveCopy.mode != 0;
    case kGroupAdd:
        // A nonzero insert position counts even when the insert text is empty, and the word-space
        // flag counts on its own.
        return c.add.enabled
               && (!c.add.prefix.isEmpty() || !c.add.insert.isEmpty() || !c.add.suffix.isEmpty()
                   || TextToInt(c.add.insertPosition) != 0 || c.add.wordSpace);
    case kGroupAutoDate:
        return c.autoDate.enabled && c.autoDate.mode != 0;
    case kGroupFolderName:
        return c.folderName.enabled && c.folderName.mode != 0;
    case kGroupNumbering:
        // Numbering counts with mode None when roman numerals or restart-per-folder is set.
        return c.numbering.enabled
               && (c.numbering.mode != 0 || c.numbering.romanNumerals != 0 || c.numbering.restartPerFolder);
    case kGroupExtension:
        return c.extension.enabled && (c.extension.mode != 0 || !c.extension.text.isEmpty());
    case kGroupNewLocation:
        return !c.newLocation.folder.isEmpty();
    case kGroupSpecial:
        return c.special.applyAttributes || c.special.applyTimestamps || c.special.applyTranslations
               || c.special.runScript;
    default:
        return false;
    }
}

bool IsAnyCriterionActive(const RenameCriteria& criteria)
{
    // kGroupFilters is not in this list; its switch case would report false in any case.
    static constexpr int kGroups[] = {kGroupRegex,      kGroupName,      kGroupReplace,   kGroupCase,
                                      kGroupRemove,     kGroupMoveCopy,  kGroupAdd,       kGroupAutoDate,
                                      kGroupFolderName, kGroupNumbering, kGroupExtension, kGroupNewLocation,
                                      kGroupSpecial};
    for (int group : kGroups) {
        if (IsCriteriaGroupActive(criteria, group))
            return true;
    }
    // Imported pairs are checked only after every panel has reported inactive; a non-empty list of
    // new names is enough on its own.
    return !criteria.renamePairs.newNames.isEmpty();
}
