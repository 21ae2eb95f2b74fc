/*
 * Expands the "<clip>" tag with the clipboard text.
 */
#include "engine/clip_tag.h"

void ReplaceClipTag(QString& text, const QString& clipboardText)
{
    text.replace(QStringLiteral("<clip>"), clipboardText);
}
