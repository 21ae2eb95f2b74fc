#pragma once

#include <mutex>

// Guards the order of the list's rows between the preview run and the commands that reorder or remove
// rows. Every user try-locks it; a busy lock means the command does nothing.
extern std::mutex g_listMutex;
