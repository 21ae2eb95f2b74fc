#pragma once

#include <QByteArray>
#include <QString>

// The system's text of an errno value; "Unknown error." and false for a number it does not know.
bool GetSystemMessageText(int messageId, QString& text);
// Sends the system text and the byte text to the debug output.
void TraceSystemMessage(int messageId, const QByteArray& text);
// 16 bytes a line: "0x<offset>     " + "xx " per byte + " " + the characters (others as ".");
// full lines joined by "\r\n", a last partial line padded to the character column and ended
// by "\r\n".
QString HexDumpText(const QByteArray& bytes);
char PrintableOrDot(char c);
