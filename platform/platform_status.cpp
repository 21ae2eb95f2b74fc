/*
 * Builds a PlatformStatus from an errno value, with the system's text for it.
 */
#include "platform/platform_status.h"

#include <cstring>

PlatformStatus PlatformStatus::fromErrno(int error)
{
    if (error == 0)
        return success();
    return {error, QString::fromLocal8Bit(std::strerror(error))};
}
