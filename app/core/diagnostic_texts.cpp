/*
 * Texts for diagnostics: the system's message for an error number, a debug trace that joins it to
 * a caller's bytes, and a hex dump. HexDumpText builds the full 16-byte rows first and joins them.
 * It then appends any partial row, padded so its characters line up with the full rows.
 */
#include "app/core/diagnostic_texts.h"

#include "platform/fileops/system_error_text.h"

#include <QDebug>

bool GetSystemMessageText(int messageId, QString& text)
{
    text = systemErrorText(messageId);
    if (text.isEmpty()) {
        text = QStringLiteral("Unknown error.");
        return false;
    }
    return true;
}

void TraceSystemMessage(int messageId, const QByteArray& text)
{
    QString message;
    // The result is ignored; for an unknown number the message already holds "Unknown error.".
    GetSystemMessageText(messageId, message);
    qDebug().noquote() << QString::fromLocal8Bit(text) << message;
}

char PrintableOrDot(char c)
{
    // Only printable ASCII 0x20 to 0x7E is kept. Control bytes and bytes above 0x7E, which are
    // negative as a signed char, become ".".
    return c >= 0x20 && c < 0x7F ? c : '.';
}

QString HexDumpText(const QByteArray& bytes)
{
    QStringList fullLines;
    QString text;
    const qsizetype fullCount = bytes.size() / 16;
    for (qsizetype line = 0; line < fullCount; ++line) {
        QString row = QStringLiteral("0x%1     ").arg(line * 16, 8, 16, QChar(u'0'));
        QString characters;
        for (int i = 0; i < 16; ++i) {
            const char byte = bytes.at(line * 16 + i);
            // The uchar cast keeps a byte such as 0xFF from being formatted as a negative number.
            row += QStringLiteral("%1 ").arg(uchar(byte), 2, 16, QChar(u'0'));
            characters += QChar(PrintableOrDot(byte));
        }
        fullLines << row + u' ' + characters;
    }
    text = fullLines.join(QStringLiteral("\r\n"));
    const qsizetype rest = bytes.size() % 16;
    if (rest > 0) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        QString row = QStringLiteral("0x%1     ").arg(fullCount * 16, 8, 16, QChar(u'0'));
        QString characters;
        for (qsizetype i = 0; i < rest; ++i) {
            const char byte = bytes.at(fullCount * 16 + i);
            row += QStringLiteral("%1 ").arg(uchar(byte), 2, 16, QChar(u'0'));
            characters += QChar(PrintableOrDot(byte));
        }
        // The character column of a full line: 15 for the offset, 48 for the bytes.
        row = row.leftJustified(15 + 47, u' ');
        text += row + QStringLiteral("  ") + characters + QStringLiteral("\r\n");
    }
    return text;
}
