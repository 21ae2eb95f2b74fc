#pragma once

#include <QString>

// Clipboard formats by number, as stored data and callers know them, each carried on the
// desktop clipboard as a MIME type. Formats registered by name get numbers from 0xC000 on;
// the first eight are registered when the program starts, in this order.
namespace ClipboardFormat {
constexpr unsigned Text = 1;
constexpr unsigned Bitmap = 2;
constexpr unsigned UnicodeText = 13;
constexpr unsigned FileDrop = 15;
constexpr unsigned EmbeddedObject = 0xC000;
constexpr unsigned FileNameW = 0xC001;
constexpr unsigned Html = 0xC002;
constexpr unsigned SourceUrl = 0xC003;
constexpr unsigned OneNoteLink = 0xC004;
constexpr unsigned RichEditTextAndObjects = 0xC005;
constexpr unsigned RichTextFormat = 0xC006;
constexpr unsigned UrlW = 0xC007;
constexpr unsigned FirstRegistered = 0xC000;
}  // namespace ClipboardFormat

// The number of a named format, registered on first use; names compare ignoring case.
unsigned RegisterClipboardFormat(const QString& name);
// The name of a registered format; empty for standard formats and unknown numbers.
QString GetClipboardFormatNameText(unsigned format);
// The MIME type that carries the format; empty for unknown numbers.
QString ClipboardFormatMimeType(unsigned format);
// The format carried by a MIME type, registering the type by its own name when no format has it.
unsigned ClipboardFormatOfMimeType(const QString& mimeType);
// 0 means CF_UNICODETEXT (13).
unsigned DefaultTextFormat(unsigned format);
