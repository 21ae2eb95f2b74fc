#pragma once

#include <QByteArray>

// Copies the rest of `in` to `out` from their current offsets, in the kernel where it can;
// 0 or an errno value.
int copyContent(int in, int out);

// Whether two regular files hold the same bytes, read piece by piece: they may be larger than memory.
bool sameContent(const QByteArray& a, const QByteArray& b);
