#pragma once

#include <QString>

// 0 for empty text; otherwise the leading number, read with "." as the decimal point when the
// text holds one, else with the locale's decimal separator.
double StringToDouble(const QString& text);
// Six decimals for decimals below 0; the locale's decimal separator, no grouping.
QString DoubleToText(double value, int decimals);
QString DoubleToTextWithSuffix(double value, int decimals, const QString& suffix);
QString IntToText(qint32 value);
QString IntToTextWithSuffix(qint32 value, const QString& suffix);
QString UIntToText(quint32 value);
QString UIntToTextWithSuffix(quint32 value, const QString& suffix);
// The value as money in the locale's format.
QString FormatCurrencyText(double value);
// Halves away from zero.
int RoundToInt(double value);
// value = bits | (value & ~mask); true when it changed.
bool SetFlags(quint32& value, quint32 mask, quint32 bits);
bool SetFlag(quint32& value, quint32 flag, bool on);
// The system's text of an errno value; -1 means the current errno.
QString FormatSystemErrorText(int code);
// The format with its "%s" replaced by the value; with a folder, folder + "/" + that text, with
// doubled slashes made single.
QString FormatInFolder(const QString& format, const QString& value, const QString& folder);
