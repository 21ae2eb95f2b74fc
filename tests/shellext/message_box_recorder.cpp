/*
 * Collects every message box shown into one static list, as "caption: text", for tests to inspect
 * and clear.
 */
#include "message_box_recorder.h"

QStringList& ShownMessages()
{
    static QStringList messages;
    return messages;
}

extern "C" __attribute__((visibility("default"))) void QmkShowMessageBox(const char16_t* text, const char16_t* caption)
{
    ShownMessages() << QString::fromUtf16(caption) + QStringLiteral(": ") + QString::fromUtf16(text);
}
