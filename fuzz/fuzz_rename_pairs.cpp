// A rename-pairs file in any of its encodings.
#include "fuzz_input_file.h"

#include "app/pairs/rename_pairs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file;
    ImportedRenamePairs pairs;
    QString error;
    ReadRenamePairsFile(file.Hold(data, size), pairs, error);
    return 0;
}
