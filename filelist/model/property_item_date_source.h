#pragma once

#include "list_host_interfaces.h"

// The file's "System.ItemDate" from the property layer: the source the list uses unless told otherwise.
IItemDateSource& PropertyItemDateSource();
