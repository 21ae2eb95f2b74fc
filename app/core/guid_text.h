#pragma once

#include <QString>
#include <QUuid>

// GUIDs as texts: "6b29fc40-ca47-1067-b31d-00dd010662da", lower case, without braces.

// False for text of no GUID form, and the GUID is then zeroed; braces are accepted.
bool GuidFromString(const QString& text, QUuid& guid);
bool IsGuidString(const QString& text);
// True when the text is not empty.
bool GuidToString(const QUuid& guid, QString& text);
// A new random GUID as text; the GUID too when asked.
QString NewGuidString(QUuid* guid = nullptr);
void ClearGuid(QUuid& guid);
bool GuidsEqual(const QUuid& a, const QUuid& b);
bool IsNullGuid(const QUuid& guid);
