#pragma once

#include <QByteArray>
#include <QString>

// Conversions between texts and the byte encodings of Windows code pages, for files that
// came from Windows. Code page 0 (the "ANSI" page) and 65001 are UTF-8 here, as Linux
// locales are; 1200 and 1201 are UTF-16 little and big endian.
namespace CodePage {
constexpr unsigned Ansi = 0;
constexpr unsigned Utf16LE = 1200;
constexpr unsigned Utf16BE = 1201;
constexpr unsigned Utf8 = 65001;
// The page of legacy files from the Simplified Chinese Windows the program's users come from.
constexpr unsigned SimplifiedChinese = 936;
}  // namespace CodePage

// Empty and *ok false when the bytes are not valid in the page or the page is unknown.
QString DecodeCodePage(const QByteArray& bytes, unsigned codePage, bool* ok = nullptr);
// Empty and *ok false when a character has no form in the page or the page is unknown.
QByteArray EncodeCodePage(const QString& text, unsigned codePage, bool* ok = nullptr);
