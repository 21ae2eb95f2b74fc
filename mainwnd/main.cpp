#include "quillmark_app.h"

#include "app/crash/crash_handler.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    // Without TZ, glibc re-reads the zone file on every local-time conversion; list columns make many.
    setenv("TZ", ":/etc/localtime", 0);
    const CrashHandler crashHandler;
    CQuillmarkApp app;
    return app.Run(argc, argv);
}
