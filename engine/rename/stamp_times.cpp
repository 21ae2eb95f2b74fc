/*
 * Chooses the created, modified and accessed times to write from the stamp settings. The created
 * time is settled first and is then passed to the modified and accessed choices as their other
 * time. A result of 0 leaves that stamp alone.
 */
#include "engine/rename/stamp_times.h"

#include "engine/text/time_conversion.h"

namespace {

int64_t ChooseStampTime(const TimestampSetting& setting, int64_t own, int64_t other, int64_t takenDate, int64_t now)
{
    // Mode 5 shifts the item's own time by the setting's delta through file-time conversion; any
    // mode not listed gives 0.
    switch (setting.mode) {
    case 1:
        return now;
    case 2:
        return other;
    case 3:
        return takenDate;
    case 4:
        return setting.fixedTime;
    case 5:
        // An unknown own time stays unknown rather than being shifted from 1970.
        return own == 0 ? 0
                        : FileTimeToUnixTime(ShiftFileTime(setting.delta, UnixTimeToFileTime(own), setting.negative));
    default:
        return 0;
    }
}

}  // namespace

StampTimes ChooseStampTimes(const RenameSettings& settings, const StampTimes& current, int64_t takenDate, int64_t now)
{
    // With created unset, modified and accessed still copy its current value, while chosen.created
    // stays 0. Example: current created 500 and modified mode 2 give modified 500 and created left
    // alone.
    const int64_t created = settings.created.mode != 0
                                ? ChooseStampTime(settings.created, current.created, current.modified, takenDate, now)
                                : current.created;
    StampTimes chosen;
    if (settings.created.mode != 0)
        chosen.created = created;
    chosen.modified = ChooseStampTime(settings.modified, current.modified, created, takenDate, now);
    chosen.accessed = ChooseStampTime(settings.accessed, current.accessed, created, takenDate, now);
    return chosen;
}

bool AnyStampSetting(const RenameSettings& settings)
{
    return settings.created.mode != 0 || settings.modified.mode != 0 || settings.accessed.mode != 0;
}
