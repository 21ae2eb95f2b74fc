#pragma once

#include <QString>

#include <cstddef>

// Variables that scripts set go into the environment of the programs the program starts, not into its own,
// which other threads read without a lock. What scripts keep there counts against the script memory limit; a
// variable set again gives its old value's room back. Scripts read their own variables first, then the
// process environment.
namespace ScriptEnvironment {

enum class SetResult { Set, Refused, OutOfMemory };

// Refused for a name the environment cannot hold (empty, or holding "=" or a null character);
// OutOfMemory when the entry does not fit into `room` bytes with those that scripts set before.
SetResult Set(const QString& name, const QString& value, std::size_t room);
// False when the variable does not exist.
bool Get(const QString& name, QString& value);

}  // namespace ScriptEnvironment
