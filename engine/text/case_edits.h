#pragma once

#include <QString>

// Lower case, with a capital at the start and after every ".".
QString ToSentenceCase(const QString& text);
// Lower case, with a capital at the start and after blanks, tabs, line feeds and ( ) . { [ - _
QString ToTitleCase(const QString& text);
// Words made only of Roman-numeral letters go to lower case (mode 1) or upper case (any other mode).
QString ChangeRomanNumeralCase(const QString& text, int mode);
// "MyHolidayPhotos" becomes "My Holiday Photos".
QString InsertSpaceBeforeCapitals(const QString& text);
