#pragma once

// Copies the extended attributes from `in` to `out`: the "user." name space (among them the
// attribute bits in "user.DOSATTRIB"), POSIX ACLs and whatever else the caller may write. A name
// space the caller may not write, or a file system without it, is skipped; a user attribute
// that cannot be written where the file system keeps them is an error. 0 or an errno value.
int copyExtendedAttributes(int in, int out);
