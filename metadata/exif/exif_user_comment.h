#pragma once

#include <QByteArray>

// The text of an EXIF user comment (tag 37510) from its value bytes: trailing blanks dropped; after an
// "ASCII" code the text starts at the first byte of positions 5 to 9 that is neither zero nor a blank,
// otherwise after the 8-byte character code. At most 199 bytes, up to the first zero byte.
QByteArray ExtractUserComment(const QByteArray& value);
