#pragma once

#include <QByteArray>

// The text of an EXIF user comment (tag 37510) from its value bytes: trailing blanks dropped; after an
// "ASCII" code the text starts at the first byte of positions 5 to 9 that is neither zero nor a blank,
// otherwise after the 8-byte character code. At most 199 bytes, up to the first zero byte. A "UNICODE"
// comment is UTF-16 in the file's byte order (a byte-order mark overrides it) and is given as UTF-8, which
// the readers' legacy decoding takes as it is.
QByteArray ExtractUserComment(const QByteArray& value, bool bigEndian);
