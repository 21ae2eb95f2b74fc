#pragma once

#include "engine/rename/rename_host.h"

#include <cstdint>

// Created, modified and accessed times in seconds since 1970; 0 = unknown, or "leave alone".
struct StampTimes {
    int64_t created = 0;
    int64_t modified = 0;
    int64_t accessed = 0;
};

// The times to write for the stamp settings, from the times the item has now. Modified and
// accessed copy the created value as chosen for created; a stamp whose value comes out 0 (no
// setting, an unknown birth time, no date taken) is left alone.
StampTimes ChooseStampTimes(const RenameSettings& settings, const StampTimes& current, int64_t takenDate, int64_t now);

bool AnyStampSetting(const RenameSettings& settings);
