#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Texts that files store in "the ANSI code page" (ID3 fields, EXIF comments, camera names). Valid UTF-8 is
// taken as UTF-8; anything else is decoded from one legacy code page, chosen process-wide.

// The iconv name of the legacy code page in use: "GBK" under a Chinese locale, else "WINDOWS-1252", until
// SetLegacyCodePage changes it.
QByteArray LegacyCodePage();
// An empty name restores the locale's default.
void SetLegacyCodePage(const QByteArray& iconvName);

// Decodes `length` bytes (no terminator needed; zero bytes are kept as they are).
QString LegacyBytesToText(const char* bytes, size_t length);
// Decodes up to the first zero byte, or all `maxLength` bytes when there is none.
QString LegacyFieldToText(const char* bytes, size_t maxLength);
