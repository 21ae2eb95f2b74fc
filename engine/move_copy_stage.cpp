/*
 * Moves or copies the first or last characters of work.namePart to its start, its end or a typed
 * position, with the separator beside the part.
 */
#include "engine/move_copy_stage.h"

#include "engine/name_part_insert.h"
#include "engine/text/text_conversion.h"

namespace {

using MoveCopy = RenameCriteria::MoveCopy;

// The part taken from the name, which keeps the rest when the part moves. A name shorter than n gives
// no part.
QString TakePart(QString& name, int mode, int count)
{
    // Even with an empty part, the target step still adds separators. For example, "ab" with count
    // 3, ToEnd and "-" becomes "ab-".
    if (name.size() < count)
        return {};
    switch (mode) {
    case MoveCopy::CopyFirst:
        return name.left(count);
    case MoveCopy::CopyLast:
        return name.right(count);
    case MoveCopy::MoveFirst: {
        QString part = name.left(count);
        name.remove(0, count);
        return part;
    }
    case MoveCopy::MoveLast: {
        QString part = name.right(count);
        name.chop(count);
        return part;
    }
    default:
        return {};
    }
}

}  // namespace

void ApplyMoveCopyStage(const MoveCopy& criteria, NewNameWork& work)
{
    const int count = TextToInt(criteria.count);
    // A count or mode of zero or less leaves the name unchanged.
    if (count <= 0 || criteria.mode <= 0)
        return;
    QString& name = work.namePart;
    const QString part = TakePart(name, criteria.mode, count);
    const QString& separator = criteria.separator;
    switch (criteria.target) {
    case MoveCopy::ToStart:
        name = part + separator + name;
        break;
    case MoveCopy::ToEnd:
        name = name + separator + part;
        break;
    case MoveCopy::ToPosition:
        // Position 1 means index 0. For example, "abcdef" with MoveFirst 2, position 3 and "_"
        // becomes "cdef" and then "cd_ab_ef".
        InsertHeldToEnds(name, qint64(TextToInt(criteria.position)) - 1, separator + part + separator);
        break;
    default:
        break;
    }
}
