/*
 * Keeps one table, shared by the whole process, of clipboard format numbers with their names and
 * MIME types, so that numbers stored by callers survive the desktop clipboard, which knows only
 * MIME types. A registered format's number is FirstRegistered plus its index in the table, so
 * entries are only appended, never moved or removed. Standard numbers below FirstRegistered are
 * fixed cases in ClipboardFormatMimeType and ClipboardFormatOfMimeType. Any other number or type
 * is looked up in the table under its mutex, and an unknown type is registered.
 */
#include "app/core/clipboard_formats.h"

#include <QMutex>
#include <QStringList>

namespace {

QString windowsMimeType(const QString& name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name);
}

class FormatTable {
public:
    FormatTable()
    {
        // The order fixes the numbers. The entry at index 2 becomes 0xC002, which must equal
        // ClipboardFormat::Html, so inserting or moving an entry shifts every named constant after
        // it.
        const std::pair<const char*, QString> initial[] = {
            {"Embedded Object", windowsMimeType(QStringLiteral("Embedded Object"))},
            {"FileNameW", QStringLiteral("text/uri-list")},
            {"HTML Format", QStringLiteral("text/html")},
            {"msSourceUrl", windowsMimeType(QStringLiteral("msSourceUrl"))},
            {"OneNote Link", windowsMimeType(QStringLiteral("OneNote Link"))},
            {"RichEdit Text and Objects", windowsMimeType(QStringLiteral("RichEdit Text and Objects"))},
            {"Rich Text Format", QStringLiteral("text/rtf")},
            {"UniformResourceLocatorW", QStringLiteral("text/x-moz-url")},
        };
        for (const auto& [name, mime] : initial) {
            m_names << QString::fromLatin1(name);
            m_mimeTypes << mime;
        }
    }

    unsigned registerName(const QString& name, const QString& mimeType)
    {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            // A name already held returns its old number, so registering twice adds nothing. Case
            // is ignored, so "html format" finds 0xC002.
            if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return ClipboardFormat::FirstRegistered + unsigned(i);
        }
        // Once 0x3FFF names are held, it returns 0, meaning no format, so numbers stay below
        // 0xC000 + 0x3FFF = 0xFFFF.
        if (m_names.size() >= 0x3FFF)
            return 0;
        m_names << name;
        m_mimeTypes << mimeType;
        return ClipboardFormat::FirstRegistered + unsigned(m_names.size() - 1);
    }

    QString name(unsigned format)
    {
        QMutexLocker lock(&m_mutex);
        // A number below FirstRegistered, or past the end of the table, gives an empty string
        // through value().
        return format >= ClipboardFormat::FirstRegistered ? m_names.value(format - ClipboardFormat::FirstRegistered)
                                                          : QString();
    }

    QString mimeType(unsigned format)
    {
        QMutexLocker lock(&m_mutex);
        return format >= ClipboardFormat::FirstRegistered ? m_mimeTypes.value(format - ClipboardFormat::FirstRegistered)
                                                          : QString();
    }

    unsigned formatOfMimeType(const QString& mimeType)
    {
        {
            QMutexLocker lock(&m_mutex);
            const qsizetype index = m_mimeTypes.indexOf(mimeType);
            if (index >= 0)
                return ClipboardFormat::FirstRegistered + unsigned(index);
        }
        // An unknown MIME type is registered under its own name, so it gets a new number the first
        // time it is seen.
        return registerName(mimeType, mimeType);
    }

private:
    QMutex m_mutex;
    QStringList m_names;
    QStringList m_mimeTypes;
};

FormatTable& table()
{
    static FormatTable formats;
    return formats;
}

}  // namespace

unsigned RegisterClipboardFormat(const QString& name)
{
    if (name.isEmpty())
        return 0;
    return table().registerName(name, windowsMimeType(name));
}

QString GetClipboardFormatNameText(unsigned format)
{
    return table().name(format);
}

QString ClipboardFormatMimeType(unsigned format)
{
    switch (format) {
    case ClipboardFormat::Text:
    case ClipboardFormat::UnicodeText:
        return QStringLiteral("text/plain");
    case ClipboardFormat::Bitmap:
        return QStringLiteral("application/x-qt-image");
    case ClipboardFormat::FileDrop:
        return QStringLiteral("text/uri-list");
    default:
        return table().mimeType(format);
    }
}

// text/uri-list is not a fixed case here. It is found in the table, where FileNameW holds it, so
// it yields 0xC001 and not FileDrop (15).
unsigned ClipboardFormatOfMimeType(const QString& mimeType)
{
    if (mimeType == QStringLiteral("text/plain") || mimeType.startsWith(QStringLiteral("text/plain;")))
        return ClipboardFormat::UnicodeText;
    if (mimeType == QStringLiteral("application/x-qt-image") || mimeType.startsWith(QStringLiteral("image/")))
        return ClipboardFormat::Bitmap;
    return table().formatOfMimeType(mimeType);
}

unsigned DefaultTextFormat(unsigned format)
{
    return format == 0 ? ClipboardFormat::UnicodeText : format;
}
