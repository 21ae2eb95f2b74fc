#pragma once

#include <QString>

// The user's locale settings and system names, in the forms the program's texts use. Each
// follows the default locale (QLocale()), so a changed default is seen at once.

QString GetAmSymbol();
QString GetPmSymbol();
// "/" when the locale gives none.
QString GetDateSeparator();
// "." when the locale gives none.
QString GetDecimalSeparator();
// "," unless the decimal separator is a comma, then ";".
QString GetListSeparator();
// ":" when the locale gives none.
QString GetTimeSeparator();
// The short date pattern (d, M, y letters), with "ddd " in front when asked.
QString GetShortDateFormat(bool withDayName);
// The time pattern with "tt" for the day half; without seconds the separator and "ss" go.
QString GetTimeFormatText(bool withSeconds);
// The code page of the locale's character set: "65001" for UTF-8.
QString GetAnsiCodePageText();
bool IsMetricSystem();
// The Windows language id of the user interface language; 0 when it has none.
quint16 GetUiLanguage();
// The language id of the keyboard's input language; 0 without a display.
quint32 GetKeyboardLayoutOfThread();
// The host name, at most 15 characters.
QString GetComputerNameText();
QString GetUserNameText();
// Computer name, separator, user name.
QString GetMachineUserText(QChar separator);
