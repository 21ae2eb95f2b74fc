#pragma once

#include <v8-platform.h>

#include <memory>

// V8's default platform, except that heap pages are backed by memory as they are committed. V8 commits an
// old-space page each time the old generation grows (every number a script turns into text lands there),
// and touching such a page one 4 KB fault at a time cost more than the script's own work on a virtual
// machine whose page faults are slow.
std::unique_ptr<v8::Platform> NewScriptPlatform();
