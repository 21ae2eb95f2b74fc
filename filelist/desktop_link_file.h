#pragma once

#include <QString>

// The local target of a link file (a ".desktop" entry of Type=Link whose URL is a file:// address);
// empty when the path is no such file. Symbolic links are not links in this sense: they keep their path.
QString ResolveDesktopLink(const QString& path);
