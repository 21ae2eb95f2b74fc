#include "metadata/exif/exif_user_comment.h"

namespace {

constexpr qsizetype kMaxCommentLength = 199;

} // namespace

QByteArray ExtractUserComment(const QByteArray& value)
{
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
