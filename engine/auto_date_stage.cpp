/*
 * Puts a formatted date before or after work.namePart for the Auto Date criterion. The Ole
 * formatter is used unless the row's item date is exactly a valid zero; only then are the job's
 * seconds formatted.
 */
#include "engine/auto_date_stage.h"

#include "engine/text/auto_date.h"
#include "engine/text/text_conversion.h"

namespace {

constexpr int kCustomLayout = 10;

// A null or invalid item date is not the zero date.
bool IsValidZeroDate(const OleDateTime& date)
{
    return date.status == OleDateTime::Status::Valid && date.value == 0;
}

}  // namespace

void ApplyAutoDateStage(const RenameCriteria::AutoDate& criteria, const NewNameJob& job, NewNameWork& work)
{
    if (criteria.mode == RenameCriteria::AutoDate::None)
        return;
    const bool itemDate = !IsValidZeroDate(job.itemDate);
    // Nothing is added when there is no seconds value and the item date is the valid zero date.
    if (job.autoDateValue == 0 && !itemDate)
        return;
    // criteria.layout is zero-based, while the formatters number layouts from 1, so a stored 9
    // becomes kCustomLayout.
    const int layout = criteria.layout + 1;
    const int offset = TextToInt(criteria.offsetHours);
    const QString date = itemDate ? FormatAutoDateOle(job.itemDate, layout, criteria.dateSeparator, criteria.century,
                                                      offset, criteria.customFormat)
                                  : FormatAutoDate(job.autoDateValue, layout, criteria.dateSeparator, criteria.century,
                                                   offset, criteria.customFormat);
    // With the custom layout, the date is joined to the name without the name separator.
    const QString separator = layout == kCustomLayout ? QString() : criteria.nameSeparator;
    if (criteria.mode == RenameCriteria::AutoDate::Prefix)
        work.namePart = date + separator + work.namePart;
    else if (criteria.mode == RenameCriteria::AutoDate::Suffix)
        work.namePart = work.namePart + separator + date;
}
