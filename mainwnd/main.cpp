#include "quillmark_app.h"

#include "app/crash/crash_handler.h"

#include <cstdlib>
#include <malloc.h>

int main(int argc, char** argv)
{
    // Both before any thread exists.
    // NOLINTBEGIN(concurrency-mt-unsafe)
    // Without TZ, glibc re-reads the zone file on every local-time conversion; list columns make many.
    setenv("TZ", ":/etc/localtime", 0);
    // Large blocks go back to the system when freed. glibc's own threshold rises with the first such block
    // freed, after which a listing's batches and sort keys leave tens of megabytes of holes among a million
    // rows that the heap keeps for the program's life.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // NOLINTEND(concurrency-mt-unsafe)
    const CrashHandler crashHandler;
    CQuillmarkApp app;
    return app.Run(argc, argv);
}
