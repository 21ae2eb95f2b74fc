#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

class QObject;

struct CLIPBOARDITEM {
    unsigned format = 0;
    QString text;
};

// One operation on the clipboard: opened by the constructor, closed by the destructor. Reading
// needs no owner; writing needs one, and formats put while open add up on the clipboard.
class CClipboardHelper {
public:
    // Opens for reading, without owner and without emptying.
    CClipboardHelper();
    // Opens for writing with that owner and empties.
    explicit CClipboardHelper(const QObject* owner);
    ~CClipboardHelper();
    CClipboardHelper(const CClipboardHelper&) = delete;
    CClipboardHelper& operator=(const CClipboardHelper&) = delete;

    // Refuses an owner without emptying and emptying without an owner.
    bool Open(const QObject* owner, bool empty);
    bool OpenForWriting(const QObject* owner);
    bool IsOpen() const { return m_open; }
    void Empty();
    void Close();
    void CloseIfOpen();

    // The text of a format (0 means plain text); true when it is not empty.
    bool GetText(QString& text, unsigned format = 0) const;
    QString GetTextCopy(unsigned format = 0) const;
    // Every format that carries text, in the clipboard's order; the count.
    int GetAllTexts(QList<CLIPBOARDITEM>& items) const;
    // The address the clipboard's content came from; true when found.
    bool GetSourceUrl(QString& url) const;
    QImage GetBitmap() const;

    bool PutText(const QString& text, unsigned format = 0);
    // From the last item to the first; false at the first failure.
    bool PutTexts(const QList<CLIPBOARDITEM>& items);
    bool PutBitmap(const QImage& image);

private:
    bool CanWrite() const { return m_open && m_owner; }
    void Publish();

    const QObject* m_owner = nullptr;
    bool m_open = false;
    QMap<QString, QByteArray> m_written;
    QImage m_writtenImage;
};
