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
    // No fast bins: a run frees a small block or two for each of 100,000 rows, and glibc would merge all
    // of them in one go at the next large allocation, holding the window's thread 15-20 ms (more on a
    // busy machine). Freed blocks are merged as they come instead; the per-thread cache still serves
    // the small blocks a program reuses at once.
    mallopt(M_MXFAST, 0);
    // NOLINTEND(concurrency-mt-unsafe)
    const CrashHandler crashHandler;
    CQuillmarkApp app;
    return app.Run(argc, argv);
}
