#pragma once

#include <cstdint>

// The number in the environment variable `name`, for the long runs of seeded tests; `fallback`
// when it is unset or no number.
uint64_t EnvironmentNumber(const char* name, uint64_t fallback);
