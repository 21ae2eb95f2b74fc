/*
 * Provides the single definition of the list-order mutex declared in the header.
 */
#include "list_mutex.h"

std::mutex g_listMutex;
