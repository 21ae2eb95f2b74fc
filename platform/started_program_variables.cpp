/*
 * Holds the variables for started programs in one process-wide table under a mutex, with a running
 * total of the bytes their entries would take. Set checks that total against the caller's limit
 * before storing; Find and Entries read under the same lock.
 */
#include "platform/started_program_variables.h"

#include <map>
#include <mutex>

namespace StartedProgramVariables {
namespace {

struct Table {
    std::mutex mutex;
    std::map<QByteArray, QByteArray> values;
    std::size_t bytes = 0;
};

// Never destroyed: a helper thread may still start a program while the process ends.
Table& TheTable()
{
    static Table* const table = new Table;
    return *table;
}

std::size_t EntryBytes(const QByteArray& name, const QByteArray& value)
{
    // Name, "=", value and a terminating null: "A" with value "bc" counts 1 + 1 + 2 + 1 = 5 bytes.
    return std::size_t(name.size()) + 1 + std::size_t(value.size()) + 1;
}

}  // namespace

SetResult Set(const QByteArray& name, const QByteArray& value, std::size_t room)
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.values.find(name);
    // The total always includes the entry being replaced, so taking its bytes back cannot wrap;
    // setting "A" from "bc" to "x" moves the total from 5 to 4.
    const std::size_t replaced = found == table.values.end() ? 0 : EntryBytes(name, found->second);
    const std::size_t bytes = table.bytes - replaced + EntryBytes(name, value);
    if (bytes > room)
        return SetResult::TooLarge;
    table.values[name] = value;
    table.bytes = bytes;
    return SetResult::Set;
}

std::optional<QByteArray> Find(const QByteArray& name)
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.values.find(name);
    if (found == table.values.end())
        return std::nullopt;
    return found->second;
}

QByteArrayList Entries()
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    QByteArrayList entries;
    entries.reserve(qsizetype(table.values.size()));
    // std::map keeps names sorted, so entries come out in byte order of their names.
    for (const auto& [name, value] : table.values)
        entries << name + '=' + value;
    return entries;
}

}  // namespace StartedProgramVariables
