#pragma once

// Copies the rest of `in` to `out` from their current offsets, in the kernel where it can;
// 0 or an errno value.
int copyContent(int in, int out);
