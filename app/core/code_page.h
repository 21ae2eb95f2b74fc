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

// The conversions by their program names. False when a non-empty input cannot be converted.
bool WideFromMultiByte(const QByteArray& bytes, unsigned codePage, QString& text);
bool WideFromMultiByteZ(const char* bytes, unsigned codePage, QString& text);
bool MultiByteFromWide(const QString& text, unsigned codePage, QByteArray& bytes);
bool MultiByteFromWideZ(const char16_t* text, unsigned codePage, QByteArray& bytes);
// Bytes kept in a text, one character per byte (0 to 255), as the clipboard hands some formats
// over: ToNarrowInPlace stores the text's bytes so, FromNarrowInPlace reads them back.
bool ToNarrowInPlace(QString& text, unsigned codePage);
bool FromNarrowInPlace(QString& text, unsigned codePage);
