/*
 * Applies the Name criterion: it clears work.namePart, sets it to the fixed name, or reverses its
 * UTF-16 code units; other modes leave it unchanged.
 */
#include "engine/name_stage.h"

#include <algorithm>

void ApplyNameStage(const RenameCriteria::Name& criteria, NewNameWork& work)
{
    switch (criteria.mode) {
    case RenameCriteria::Name::Remove:
        work.namePart.clear();
        break;
    case RenameCriteria::Name::Fixed:
        work.namePart = criteria.fixedName;
        break;
    case RenameCriteria::Name::Reverse:
        std::reverse(work.namePart.begin(), work.namePart.end());
        break;
    default:
        break;
    }
}
