/*
 * Reads and writes the text of the desktop clipboard, or of a QMimeData, by format number, turning
 * each number into its MIME type through clipboard_formats. Plain text goes through QMimeData's
 * own text accessors. Other formats are carried as raw bytes, UTF-16 for the Mozilla URL type and
 * UTF-8 for the rest, and are cut at their first zero when read. Each access first checks
 * ClipboardAvailable. Writers build a new QMimeData and hand it over whole, because setting it
 * replaces every format present.
 */
#include "app/core/clipboard_text.h"

#include "app/core/clipboard_formats.h"
#include "platform/name_bytes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace {

// Mozilla's URL type is UTF-16; every other text type here is UTF-8.
bool isUtf16Type(unsigned format)
{
    // Decided by MIME type, so it holds for UrlW (0xC007) and for any number mapped to
    // text/x-moz-url.
    return ClipboardFormatMimeType(format) == QStringLiteral("text/x-moz-url");
}

const QMimeData* clipboardData()
{
    return ClipboardAvailable() ? QGuiApplication::clipboard()->mimeData() : nullptr;
}

}  // namespace

bool ClipboardAvailable()
{
    // Needs a QGuiApplication, not a plain core application, and needs the calling thread to be
    // the one the application lives in.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString ClipboardBytesToText(unsigned format, const QByteArray& bytes)
{
    // An odd byte count drops its last byte: 5 bytes give 2 UTF-16 units. The units are read in
    // the machine's byte order.
    QString text = isUtf16Type(format)
                       ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                       : QString::fromUtf8(bytes);
    // The text ends at the first zero, as a terminated string stored on the clipboard would.
    const qsizetype zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}

QByteArray ClipboardTextToBytes(unsigned format, const QString& text)
{
    // Writes the string's UTF-16 units as they lie in memory, two bytes each, the counterpart of
    // the reading above.
    if (isUtf16Type(format))
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return text.toUtf8();
}

QString GetDataObjectText(const QMimeData* data, unsigned format)
{
    if (!data)
        return {};
    format = DefaultTextFormat(format);
    // Plain text is read through QMimeData::text() and not by MIME type, so any text form that
    // text() accepts counts.
    if (format == ClipboardFormat::UnicodeText || format == ClipboardFormat::Text) {
        const QString text = data->text();
        const qsizetype zero = text.indexOf(QChar(0));
        return zero < 0 ? text : text.left(zero);
    }
    const QString mimeType = ClipboardFormatMimeType(format);
    if (mimeType.isEmpty() || !data->hasFormat(mimeType))
        return {};
    return ClipboardBytesToText(format, data->data(mimeType));
}

int GetDataObjectFormats(const QMimeData* data, QList<unsigned>& formats)
{
    formats.clear();
    if (!data)
        return 0;
    for (const QString& mimeType : data->formats()) {
        const unsigned format = ClipboardFormatOfMimeType(mimeType);
        // Several MIME types can map to one number; text/plain and text/plain;charset=utf-8 both
        // map to 13. Each number is listed once, at its first place, and the 0 of a full table is
        // skipped.
        if (format != 0 && !formats.contains(format))
            formats << format;
    }
    return static_cast<int>(formats.size());
}

int GetDataObjectFormatNames(const QMimeData* data, QList<unsigned>& formats, QStringList& names)
{
    names.clear();
    GetDataObjectFormats(data, formats);
    for (unsigned format : formats)
        names << GetClipboardFormatNameText(format);
    return static_cast<int>(formats.size());
}

QString GetClipboardText()
{
    return GetDataObjectText(clipboardData(), ClipboardFormat::UnicodeText);
}

QString GetClipboardTextOfFormat(unsigned format)
{
    return GetDataObjectText(clipboardData(), format);
}

bool IsClipboardFormatPresent(unsigned format)
{
    const QMimeData* data = clipboardData();
    if (!data)
        return false;
    if (format == ClipboardFormat::UnicodeText || format == ClipboardFormat::Text)
        return data->hasText();
    if (format == ClipboardFormat::Bitmap)
        return data->hasImage();
    const QString mimeType = ClipboardFormatMimeType(format);
    return !mimeType.isEmpty() && data->hasFormat(mimeType);
}

bool IsClipboardTextPresent()
{
    return IsClipboardFormatPresent(ClipboardFormat::UnicodeText);
}

bool ClipboardHasFormat(unsigned format)
{
    return IsClipboardFormatPresent(format);
}

bool ClipboardHasText()
{
    return IsClipboardFormatPresent(ClipboardFormat::UnicodeText);
}

bool CopyTextToClipboard(const QString& text, unsigned format, bool emptyFirst)
{
    if (!ClipboardAvailable())
        return false;
    format = DefaultTextFormat(format);
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    // Copies every current format into the new data first, because setMimeData replaces the whole
    // content.
    if (!emptyFirst) {
        if (const QMimeData* current = clipboard->mimeData()) {
            for (const QString& mimeType : current->formats())
                data->setData(mimeType, current->data(mimeType));
        }
    }
    if (format == ClipboardFormat::UnicodeText || format == ClipboardFormat::Text)
        data->setText(text);
    else if (const QString mimeType = ClipboardFormatMimeType(format); !mimeType.isEmpty())
        data->setData(mimeType, ClipboardTextToBytes(format, text));
    clipboard->setMimeData(data);
    return true;
}

void AppendClipboardField(QString& out, QStringView field, bool tabbed)
{
    // With tabbed set, a field a"b followed by a tab and c becomes "a""b, the tab, c" inside
    // quotes. A field that only starts with a quote is quoted only when tabbed.
    const bool quoted =
        field.contains(u'\n') || field.contains(u'\r') || (tabbed && (field.contains(u'\t') || field.startsWith(u'"')));
    if (!quoted) {
        out += field;
        return;
    }
    out += u'"';
    for (const QChar unit : field) {
        if (unit == u'"')
            out += u'"';
        out += unit;
    }
    out += u'"';
}

bool CopyNameBytesToClipboard(const QByteArray& text, const QByteArray& uriList)
{
    if (!ClipboardAvailable())
        return false;
    auto* data = new QMimeData;
    // Set as data, not as text: a text would be made UTF-8, and a name that is not would name no file.
    data->setData(QStringLiteral("text/plain"), text);
    // The same bytes also go under text/plain with a charset, for readers that ask for that type.
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text);
    if (!uriList.isEmpty())
        data->setData(QStringLiteral("text/uri-list"), uriList);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool CopyPathsToClipboard(const QStringList& paths)
{
    QString lines;
    QByteArray uris;
    for (const QString& path : paths) {
        if (!lines.isEmpty())
            lines += u'\n';
        AppendClipboardField(lines, path, false);
        // Each URL is followed by \r\n, the line end of a text/uri-list, while the lines of names
        // are joined with \n alone.
        uris += FileUrlOf(path).toLatin1();
        uris += "\r\n";
    }
    return CopyNameBytesToClipboard(NameBytes(lines), uris);
}
