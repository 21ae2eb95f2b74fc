// A favourites file read into a whole set-up: INI, base64 script pieces, translation pairs.
#include "fuzz_input_file.h"

#include "app/favourites/favourites_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file;
    (void)ReadFavouritesFile(file.Hold(data, size));
    return 0;
}
