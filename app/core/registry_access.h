#pragma once

#include <QString>

// Registry keys over profile stores. Keys under the program's own profile key
// "Software\Korvath Software\Quillmark" of the current user live in the user profile store;
// other keys of the current user and the keys of the machine each live in a store of their own
// beside it. The 32-bit machine view keeps "Software\..." under "Software\WOW6432Node\...",
// as that view does.
//
// All return true on success and leave the out value alone on failure.

// Fails for a missing value and for one whose text with its terminating zero exceeds 2,047
// bytes in UTF-16; the text ends at its first zero character.
bool ReadRegistryString(const QString& subKey, const QString& valueName, QString& text);
bool ReadMachineRegistryString(const QString& subKey, const QString& valueName, QString& text);
// Fails for a missing value or one that holds no number.
bool ReadRegistryDword(const QString& subKey, const QString& valueName, quint32& value);

bool WriteRegistryString(const QString& subKey, const QString& valueName, const QString& text);
bool WriteMachineRegistryString(const QString& subKey, const QString& valueName, const QString& text);
bool WriteMachineRegistryString32(const QString& subKey, const QString& valueName, const QString& text);

// The program's profile key of the current user.
inline constexpr char16_t kProfileKey[] = u"Software\\Korvath Software\\Quillmark";
