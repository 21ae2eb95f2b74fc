#pragma once

// Copies the extended attributes of the "user." name space (among them the attribute bits in
// "user.DOSATTRIB") from `in` to `out`. A file system without them on either side is no error.
// 0 or an errno value.
int copyUserAttributes(int in, int out);
