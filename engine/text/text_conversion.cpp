#include "engine/text/text_conversion.h"

QString Utf8ToWide(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray WideToUtf8(const QString& text)
{
    return text.toUtf8();
}

QString IntToString(int value)
{
    return QString::number(value);
}
