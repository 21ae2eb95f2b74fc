/*
 * Parses an unsigned number from an environment variable, falling back when parsing fails.
 */
#include "environment_number.h"

#include <QtGlobal>

uint64_t EnvironmentNumber(const char* name, uint64_t fallback)
{
    bool ok = false;
    const uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}
