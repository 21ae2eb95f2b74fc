/*
 * Decides, by a linear search of a fixed table of control ids, whether a criteria field takes free
 * text; any id not in the table, including an unknown number, gives false.
 */
#include "free_text_fields.h"

#include "window_control_ids.h"

#include <algorithm>
#include <iterator>

bool IsFreeTextFieldId(int controlId)
{
    static constexpr int kFields[] = {
        kEditRegexMatch,        kEditRegexReplacement,  kEditFixedName,        kEditExtension,
        kEditReplaceSearch,     kEditReplaceWith,       kEditPrefix,           kEditSuffix,
        kEditFilterMask,        kEditNewLocation,       kEditRemoveCharacters, kEditInsert,
        kControlConditionLabel, kEditRemoveWords,       kEditDateCustomFormat, kEditCropMarker,
        kEditCaseExceptions,    kEditMoveCopySeparator, kEditFilterCondition};
    return std::find(std::begin(kFields), std::end(kFields), controlId) != std::end(kFields);
}
