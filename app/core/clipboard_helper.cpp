/*
 * Wraps one clipboard session: the constructor opens it and the destructor closes it. Each put
 * records its bytes under their MIME type in m_written, or keeps the image, and Publish then
 * replaces the clipboard's content with everything recorded so far, so the formats put in one
 * session add up. Reading goes straight to the clipboard through the text functions and needs only
 * an open session.
 */
#include "app/core/clipboard_helper.h"

#include "app/core/clipboard_formats.h"
#include "app/core/clipboard_text.h"
#include "app/core/general_collections.h"
#include "app/core/html_clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

CClipboardHelper::CClipboardHelper()
{
    Open(nullptr, false);
}

CClipboardHelper::CClipboardHelper(const QObject* owner)
{
    Open(owner, true);
}

CClipboardHelper::~CClipboardHelper()
{
    CloseIfOpen();
}

bool CClipboardHelper::Open(const QObject* owner, bool empty)
{
    // Only two pairs are allowed: an owner with emptying, for writing, or neither, for reading.
    if ((owner && !empty) || (!owner && empty))
        return false;
    if (m_open && m_owner != owner)
        CloseIfOpen();
    // Fails off the UI thread or without a GUI application, and leaves m_open as it was.
    if (!ClipboardAvailable())
        return false;
    m_owner = owner;
    m_open = true;
    if (empty)
        Empty();
    return m_open;
}

bool CClipboardHelper::OpenForWriting(const QObject* owner)
{
    return Open(owner, true);
}

void CClipboardHelper::Empty()
{
    if (!CanWrite())
        return;
    m_written.clear();
    m_writtenImage = QImage();
    QGuiApplication::clipboard()->clear();
}

void CClipboardHelper::Close()
{
    CloseIfOpen();
}

void CClipboardHelper::CloseIfOpen()
{
    m_open = false;
    m_owner = nullptr;
    m_written.clear();
    m_writtenImage = QImage();
}

bool CClipboardHelper::GetText(QString& text, unsigned format) const
{
    text = m_open ? GetClipboardTextOfFormat(format) : QString();
    return !text.isEmpty();
}

QString CClipboardHelper::GetTextCopy(unsigned format) const
{
    QString text;
    GetText(text, format);
    return text;
}

int CClipboardHelper::GetAllTexts(QList<CLIPBOARDITEM>& items) const
{
    items.clear();
    if (!m_open)
        return 0;
    QList<unsigned> formats;
    // Turning the clipboard's MIME types into numbers registers any unknown type, so reading can
    // grow the format table.
    GetDataObjectFormats(QGuiApplication::clipboard()->mimeData(), formats);
    for (unsigned format : formats) {
        QString text;
        if (GetText(text, format))
            items.append({format, text});
    }
    return static_cast<int>(items.size());
}

bool CClipboardHelper::GetSourceUrl(QString& url) const
{
    url.clear();
    if (!m_open)
        return false;
    if (GetText(url, ClipboardFormat::SourceUrl))
        return true;
    // When SplitAtChar finds a line break, the text it leaves in rest is taken as the address.
    if (GetText(url, ClipboardFormat::UrlW)) {
        QString rest;
        if (SplitAtChar(url, rest, u'\n', true))
            url = rest;
        return !url.isEmpty();
    }
    QString html;
    // As a last resort, the address comes from the text of the HTML format, through
    // ParseHtmlClipboardText.
    if (GetText(html, ClipboardFormat::Html))
        ParseHtmlClipboardText(html, url);
    return !url.isEmpty();
}

QImage CClipboardHelper::GetBitmap() const
{
    return m_open ? QGuiApplication::clipboard()->image() : QImage();
}

bool CClipboardHelper::PutText(const QString& text, unsigned format)
{
    if (!CanWrite())
        return false;
    format = DefaultTextFormat(format);
    const QString mimeType = ClipboardFormatMimeType(format);
    // A format with no MIME type, or the image format, is refused before anything is recorded.
    if (mimeType.isEmpty() || format == ClipboardFormat::Bitmap)
        return false;
    // Entries are keyed by MIME type, so Text (1) and UnicodeText (13), which both map to
    // text/plain, replace each other.
    m_written.insert(mimeType, ClipboardTextToBytes(format, text));
    Publish();
    return true;
}

bool CClipboardHelper::PutTexts(const QList<CLIPBOARDITEM>& items)
{
    // Because it goes backwards, when two items share a MIME type the earlier item is inserted
    // last and its text is the one kept.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (!PutText(items.at(i).text, items.at(i).format))
            return false;
    }
    return true;
}

bool CClipboardHelper::PutBitmap(const QImage& image)
{
    if (!CanWrite() || image.isNull())
        return false;
    m_writtenImage = image;
    Publish();
    return true;
}

void CClipboardHelper::Publish()
{
    // The desktop clipboard takes whole sets of formats: each put hands over all put so far.
    auto* data = new QMimeData;
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
        data->setData(it.key(), it.value());
    if (!m_writtenImage.isNull())
        data->setImageData(m_writtenImage);
    QGuiApplication::clipboard()->setMimeData(data);
}
