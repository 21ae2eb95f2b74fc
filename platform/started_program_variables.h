#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <cstddef>
#include <optional>

// Environment variables this process sets for the programs it starts (AppPaths::userEnvironment), kept apart
// from its own environment: writing that while other threads read it (glibc's getenv takes no lock) could make
// them read freed memory. Safe from any thread. A variable set again replaces its value and frees the old one.
namespace StartedProgramVariables {

enum class SetResult { Set, TooLarge };

// TooLarge, with nothing changed, when the variables set so far would hold more than `room` bytes with this one
// ("NAME=value" and its terminating null each).
SetResult Set(const QByteArray& name, const QByteArray& value, std::size_t room);
std::optional<QByteArray> Find(const QByteArray& name);
// Every variable as "NAME=value".
QByteArrayList Entries();

}  // namespace StartedProgramVariables
