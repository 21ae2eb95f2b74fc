#include "row_type_names.h"

#include <QHash>

#include <array>
#include <memory>
#include <mutex>

namespace {

// Texts live in blocks that never move; the array of block pointers is fixed, so a reader needs no lock.
constexpr uint32_t kBlockBits = 10;
constexpr uint32_t kBlockSize = 1U << kBlockBits;
constexpr uint32_t kBlocks = 4096;

struct Table {
    std::mutex mutex;
    QHash<QString, uint32_t> numbers;
    uint32_t count = 1;  // number 0, the empty text, is there from the start
    std::array<std::unique_ptr<QString[]>, kBlocks> blocks;

    Table() { blocks[0] = std::make_unique<QString[]>(kBlockSize); }
};

// Never destroyed: rows may be freed while the program ends, after static objects have gone.
Table& TheTable()
{
    static Table* const table = new Table;
    return *table;
}

}  // namespace

namespace RowTypeNames {

uint32_t Number(const QString& text)
{
    if (text.isEmpty())
        return 0;
    Table& table = TheTable();
    // The rows of a listing come one by one with the few texts their lister shares out: the text of the row
    // before is found again by its address, without the lock.
    thread_local uint32_t last = 0;
    const QString& lastText = Text(last);
    if (last != 0 && lastText.constData() == text.constData() && lastText.size() == text.size())
        return last;
    const std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t& number = table.numbers[text];
    if (number == 0 && table.count < kBlocks * kBlockSize) {
        const uint32_t block = table.count >> kBlockBits;
        if (!table.blocks[block])
            table.blocks[block] = std::make_unique<QString[]>(kBlockSize);
        table.blocks[block][table.count & (kBlockSize - 1)] = text;
        number = table.count++;
    }
    last = number;
    return number;
}

const QString& Text(uint32_t number)
{
    return TheTable().blocks[number >> kBlockBits][number & (kBlockSize - 1)];
}

}  // namespace RowTypeNames
