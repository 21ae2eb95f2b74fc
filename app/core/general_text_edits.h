#pragma once

#include <QString>
#include <QStringList>

// Characters, case, quoting and trimming. "Blanks" are white space.

QChar FirstChar(const QString& text);
QChar FirstCharOf(const char16_t* text);
QChar LastChar(const QString& text);
QChar LastCharOf(const char16_t* text);
QChar PopFirstChar(QString& text);
QChar PopLastChar(QString& text);
// False outside the text.
bool DeleteCharAt(QString& text, int index);
// When the text without leading blanks starts with the prefix, the text becomes the rest after
// it (its leading blanks removed with trim) and true is returned; false for an empty prefix.
bool RemovePrefix(QString& text, const QString& prefix, bool trim);
// The same at the end.
bool RemoveSuffix(QString& text, const QString& suffix, bool trim);
// Trims white space from both ends.
void TrimChars(QString& text);
// Trims the characters of the set from both ends.
void TrimChars(QString& text, const QString& set);
// Nothing for the zero character.
void TrimChar(QString& text, QChar c);
// The span from the first digit to the last; empty without digits.
void TrimToDigits(QString& text);

constexpr unsigned kMapLowerCase = 0x100;
constexpr unsigned kMapUpperCase = 0x200;
constexpr unsigned kMapLinguisticCasing = 0x1000000;
// Lower or upper case, linguistically with the locale's rules when asked; false for other flags.
bool MapCase(QString& text, unsigned flags);
void MakeLowerLinguistic(QString& text);
void MakeLowerAll(QStringList& items);
void MakeUpperLinguistic(QString& text);
void MakeUpperAll(QStringList& items);
QString LowerCopy(const QString& text);
QString UpperCopy(const QString& text);
QChar ToLowerChar(QChar c);
QChar ToUpperChar(QChar c);
QChar ToggleCase(QChar c);

// Longer than one character with a double quote at both ends.
bool IsQuoted(const QString& text);
// Unless already quoted: inner double quotes get a backslash and the text goes between quotes.
void Quote(QString& text);
QString QuoteCopy(const QString& text);
// When quoted: the outer quotes go and every backslash-quote becomes a quote.
void Unquote(QString& text);

bool IsNullOrEmpty(const char16_t* text);
bool IsNullOrEmpty(const QString& text);
bool IsNullOrEmptyA(const char* text);
// Non-empty, every character a digit or one of "+-.".
bool IsNumberText(const QString& text);
// Non-empty and no letter or digit.
bool HasNoLetterOrDigit(const QString& text);
// flags 1: "#", "$", "%", "'"; flags 2: "!", '"', "&", "(".
bool IsSpecialChar(QChar c, unsigned flags);
