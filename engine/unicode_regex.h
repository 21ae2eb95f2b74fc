#pragma once

// Boost.Regex with ICU on UTF-16 texts: "." and classes match whole characters, and no call throws.

#include <QString>

#include <boost/regex/icu.hpp>

#include <optional>
#include <string>

std::u16string ToU16String(const QString& text);
QString FromU16String(const std::u16string& text);

// Empty when the expression does not compile.
std::optional<boost::u32regex> CompileUnicodeRegex(const QString& expression,
                                                   boost::regex_constants::syntax_option_type options);
// The subject with matches replaced through the Boost format; empty when the library gives up (invalid
// UTF-16, an expression too complex for the subject).
std::optional<std::u16string> ReplaceUnicodeRegex(const std::u16string& subject, const boost::u32regex& expression,
                                                  const std::u16string& format,
                                                  boost::regex_constants::match_flag_type flags);
