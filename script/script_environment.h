#pragma once

#include <QString>

#include <cstddef>

// Variables that scripts set go into the process environment, so the programs the program starts inherit
// them. What scripts put there lives as long as the process and counts against the script memory limit.
namespace ScriptEnvironment {

enum class SetResult { Set, Refused, OutOfMemory };

// Refused for a name the environment cannot hold (empty, or holding "=" or a null character);
// OutOfMemory when the entry does not fit into `room` bytes with those that scripts set before.
SetResult Set(const QString& name, const QString& value, std::size_t room);
// False when the variable does not exist.
bool Get(const QString& name, QString& value);

}  // namespace ScriptEnvironment
