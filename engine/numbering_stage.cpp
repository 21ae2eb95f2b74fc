/*
 * Places the formatted number text into the name part according to the numbering mode, then
 * optionally changes the case of Roman numerals in the resulting name.
 */
#include "engine/numbering_stage.h"

#include "engine/name_part_insert.h"
#include "engine/text/case_edits.h"
#include "engine/text/text_conversion.h"

void ApplyNumberingStage(const RenameCriteria::Numbering& criteria, const NewNameJob& job, NewNameWork& work)
{
    using Numbering = RenameCriteria::Numbering;
    QString number = job.numberText;
    QString separator = criteria.separator;
    // Each colon becomes the number and the separator is dropped. For example, separator "(:)"
    // with number "07" gives "(07)", placed with no separator around it.
    if (separator.contains(u':')) {
        number = QString(separator).replace(u':', number);
        separator.clear();
    }
    QString& name = work.namePart;
    switch (criteria.mode) {
    case Numbering::Prefix:
        name = number + separator + name;
        break;
    case Numbering::Suffix:
        name = name + separator + number;
        break;
    case Numbering::PrefixAndSuffix:
        name = number + separator + name + separator + number;
        break;
    case Numbering::Insert: {
        // Position 0 inserts nothing. A positive position counts from the start, a negative one
        // from the end: -2 on a 6-character name gives index 4. The separator wraps the number on
        // both sides.
        const int position = TextToInt(criteria.insertPosition);
        if (position != 0)
            InsertHeldToEnds(name, position > 0 ? qint64(position) : name.size() + qint64(position),
                             separator + number + separator);
        break;
    }
    default:
        break;
    }
    // Only values 1 and 2 change Roman numerals. Any other value leaves the name as placed.
    if (criteria.romanNumerals == 1 || criteria.romanNumerals == 2)
        name = ChangeRomanNumeralCase(name, criteria.romanNumerals);
}
