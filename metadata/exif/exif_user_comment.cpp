/*
 * Cuts the text out of an EXIF user-comment value: UTF-16 comments are decoded unit by unit and
 * re-encoded as UTF-8, while other comments are sliced as bytes after their 8-byte character code.
 */
#include "metadata/exif/exif_user_comment.h"

#include <QString>

namespace {

constexpr qsizetype kMaxCommentLength = 199;

QByteArray Utf16Comment(const QByteArray& bytes, bool bigEndian)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size() && text.size() < kMaxCommentLength; i += 2) {
        const auto first = quint8(bytes[i]), second = quint8(bytes[i + 1]);
        const char16_t unit = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
        // A byte-order mark is honoured only as the first unit: FF FE read big-endian gives
        // 0xFFFE, so the order flips and the following 41 00 reads as "A".
        if (i == 0 && (unit == 0xFEFF || unit == 0xFFFE)) {
            if (unit == 0xFFFE)
                bigEndian = !bigEndian;
            continue;
        }
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text.trimmed().toUtf8();
}

}  // namespace

QByteArray ExtractUserComment(const QByteArray& value, bool bigEndian)
{
    if (value.startsWith(QByteArray("UNICODE\0", 8)))
        return Utf16Comment(value.mid(8), bigEndian);

    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == ' ')
        --end;
    const QByteArray text = value.left(end);

    qsizetype start = -1;
    if (text.startsWith("ASCII")) {
        for (qsizetype i = 5; i < 10 && i < text.size(); ++i) {
            if (text[i] != '\0' && text[i] != ' ') {
                start = i;
                break;
            }
        }
    } else if (text.size() > 8) {
        // Any other code, including an unknown one, is skipped as 8 bytes; a value of 8 bytes or
        // fewer yields nothing.
        start = 8;
    }
    if (start < 0)
        return QByteArray();

    QByteArray comment = text.mid(start, kMaxCommentLength);
    const qsizetype zero = comment.indexOf('\0');
    if (zero >= 0)
        comment.truncate(zero);
    return comment;
}
