#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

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

// Appends a field of a copied line: quoted, its quotes doubled, when it holds a line break or, where
// tabs part a row's fields, a tab or a leading quote; as spreadsheets read pasted rows.
void AppendClipboardField(QString& out, QStringView field, bool tabbed);
// Puts names' text as their bytes, which need not be UTF-8, as the plain text, with the file URLs of
// `uriList` (their bytes percent-encoded, "\r\n" after each) beside it when there are any; true once
// the clipboard could be used.
bool CopyNameBytesToClipboard(const QByteArray& text, const QByteArray& uriList);
// The paths, one a line, in both forms.
bool CopyPathsToClipboard(const QStringList& paths);

// The formats of a data object in the order it lists them, and their names.
int GetDataObjectFormats(const QMimeData* data, QList<unsigned>& formats);
int GetDataObjectFormatNames(const QMimeData* data, QList<unsigned>& formats, QStringList& names);
QString GetDataObjectText(const QMimeData* data, unsigned format);

// The text that a format's bytes carry, and the bytes for a text.
QString ClipboardBytesToText(unsigned format, const QByteArray& bytes);
QByteArray ClipboardTextToBytes(unsigned format, const QString& text);
// Whether this thread may use the clipboard.
bool ClipboardAvailable();
