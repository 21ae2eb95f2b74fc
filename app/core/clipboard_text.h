#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

// Reading and writing texts of the desktop clipboard by format number (clipboard_formats.h).
// The clipboard belongs to the UI thread: called from any other thread, or without a GUI
// application, every function finds an empty clipboard and writes nothing. Code on other
// threads uses a text its caller read on the UI thread.

// The plain text of the clipboard; empty when there is none.
QString GetClipboardText();
// The text of a format (0 means plain text), up to its first zero; empty when absent.
QString GetClipboardTextOfFormat(unsigned format);
bool IsClipboardFormatPresent(unsigned format);
bool IsClipboardTextPresent();
bool ClipboardHasFormat(unsigned format);
bool ClipboardHasText();
// Puts the text under the format (0 means plain text), after emptying the clipboard when asked;
// true once the clipboard could be used.
bool CopyTextToClipboard(const QString& text, unsigned format, bool emptyFirst);

// The formats of a data object in the order it lists them, and their names.
int GetDataObjectFormats(const QMimeData* data, QList<unsigned>& formats);
int GetDataObjectFormatNames(const QMimeData* data, QList<unsigned>& formats, QStringList& names);
QString GetDataObjectText(const QMimeData* data, unsigned format);

// The text that a format's bytes carry, and the bytes for a text.
QString ClipboardBytesToText(unsigned format, const QByteArray& bytes);
QByteArray ClipboardTextToBytes(unsigned format, const QString& text);
// Whether this thread may use the clipboard.
bool ClipboardAvailable();
