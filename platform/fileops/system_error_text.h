#pragma once

#include "platform/platform_status.h"

#include <QString>

// The English text of an errno value, worded as the system error table words it ("Access is
// denied."); empty for a value that names no error.
QString systemErrorText(int error);

// Success for 0, else the failure with systemErrorText.
PlatformStatus systemErrorStatus(int error);
