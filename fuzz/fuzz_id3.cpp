// The ID3v1 tag at the end of an MP3 file.
#include "fuzz_input_file.h"

#include "metadata/id3/id3v1_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file;
    CID3v1Tag tag;
    tag.Read(file.Hold(data, size));
    return 0;
}
