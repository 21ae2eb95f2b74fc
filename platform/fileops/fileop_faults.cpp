/*
 * Holds one process-wide fault set, created on first use; each scope swaps in its set and restores
 * the previous one when destroyed.
 */
#include "platform/fileops/fileop_faults.h"

namespace {

FileOpFaults& faultsInForce()
{
    static FileOpFaults faults;
    return faults;
}

}  // namespace

const FileOpFaults& activeFileOpFaults()
{
    return faultsInForce();
}

ScopedFileOpFaults::ScopedFileOpFaults(const FileOpFaults& faults) : m_previous(faultsInForce())
{
    faultsInForce() = faults;
}

ScopedFileOpFaults::~ScopedFileOpFaults()
{
    faultsInForce() = m_previous;
}
