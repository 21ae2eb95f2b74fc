#pragma once

#include <QString>

// "*" matches any run, "?" one character, anything else itself (case-sensitive); the whole name must match.
bool WildcardMatch(const QString& pattern, const QString& name);
// The same for a lower-case pattern against the name as LowerCaseUnits gives it, without making that copy.
bool WildcardMatchLowerCase(const QString& pattern, const QString& name);
// -1, 0 or 1; digit runs compare as numbers of any length, letters ignoring case.
int CompareNatural(const QString& a, const QString& b);
// Every occurrence of `search` replaced, left to right; an inserted replacement is never searched again.
QString ReplaceAllText(const QString& text, const QString& search, const QString& replacement, bool matchCase);
