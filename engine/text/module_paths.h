#pragma once

#include <QString>

// Where the running program lives.
QString GetModulePath();
// The program's folder, ending in "/".
QString GetModuleFolder();
// The program's path with its extension replaced by ".chm".
QString GetHelpFilePath();
