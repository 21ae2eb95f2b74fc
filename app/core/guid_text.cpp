/*
 * Parses and formats GUID texts through QUuid, and creates, clears and compares GUIDs.
 */
#include "app/core/guid_text.h"

bool GuidFromString(const QString& text, QUuid& guid)
{
    const QString trimmed = text.trimmed();
    guid = QUuid::fromString(trimmed);
    // The bare form has 36 characters and the braced form 38 starting with '{'. A parsed text of
    // any other length is rejected and the GUID cleared.
    const bool plainForm = trimmed.size() == 36 || (trimmed.size() == 38 && trimmed.startsWith(u'{'));
    if (guid.isNull() && trimmed != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return false;
    if (!plainForm) {
        guid = QUuid();
        return false;
    }
    return true;
}

bool IsGuidString(const QString& text)
{
    QUuid guid;
    return GuidFromString(text, guid);
}

bool GuidToString(const QUuid& guid, QString& text)
{
    // WithoutBraces gives the 36-character form.
    text = guid.toString(QUuid::WithoutBraces);
    return !text.isEmpty();
}

QString NewGuidString(QUuid* guid)
{
    const QUuid created = QUuid::createUuid();
    if (guid)
        *guid = created;
    QString text;
    GuidToString(created, text);
    return text;
}

void ClearGuid(QUuid& guid)
{
    guid = QUuid();
}

bool GuidsEqual(const QUuid& a, const QUuid& b)
{
    return a == b;
}

bool IsNullGuid(const QUuid& guid)
{
    return guid.isNull();
}
