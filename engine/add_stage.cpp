/*
 * Builds the Add part of a new name. The prefix, insert and suffix texts are each expanded through
 * a TagContext filled from the job and the criteria. They are applied to work.namePart in the
 * order prefix, insert, suffix, and spaces can then go before capitals. The expansion also
 * receives work.removed.
 */
#include "engine/add_stage.h"

#include "engine/name_part_insert.h"
#include "engine/tag_expansion.h"
#include "engine/text/case_edits.h"
#include "engine/text/text_conversion.h"

void ApplyAddStage(const RenameCriteria& criteria, const NewNameJob& job, NewNameWork& work)
{
    const RenameCriteria::Add& add = criteria.add;
    TagContext tags;
    tags.list = job.list;
    tags.values = job.tagValues;
    tags.autoDate = criteria.autoDate;
    tags.extractExif = job.extractExif;
    tags.extractId3 = job.extractId3;
    tags.extractFileProperties = job.extractFileProperties;
    tags.clipboardText = job.clipboardText;
    const QString prefix = ExpandAddText(tags, add.prefix, job.row, work.removed);
    const QString insert = ExpandAddText(tags, add.insert, job.row, work.removed);
    const QString suffix = ExpandAddText(tags, add.suffix, job.row, work.removed);

    QString& name = work.namePart;
    name.prepend(prefix);
    const int position = TextToInt(add.insertPosition);
    if (!add.insert.isEmpty() && position != 0)
        InsertHeldToEnds(name, position > 0 ? qint64(position) - 1 : name.size() + qint64(position), insert);
    name.append(suffix);
    if (add.wordSpace)
        name = InsertSpaceBeforeCapitals(name);
}
