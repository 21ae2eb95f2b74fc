#pragma once

#include <QString>

// The longest reference the viewer keeps, in characters.
inline constexpr int kHtmlUrlCapacity = 1023;

// A link or image reference made absolute against the page's base path: a reference with its
// own scheme stays as it is; "../" climbs one folder; a leading "/" keeps the scheme and host.
QString ResolveHtmlUrl(const QString& reference, const QString& basePath);
