/*
 * Bridges QString and the UTF-16 strings that Boost.Regex's ICU interface reads. Compiling and
 * replacing return an optional, so a failure comes back as nullopt instead of an exception.
 */
#include "engine/unicode_regex.h"

#include <iterator>

std::u16string ToU16String(const QString& text)
{
    // Copies code units one for one; QString already holds UTF-16, so surrogate pairs pass through
    // as they are.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

QString FromU16String(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::optional<boost::u32regex> CompileUnicodeRegex(const QString& expression,
                                                   boost::regex_constants::syntax_option_type options)
{
    try {
        const std::u16string units = ToU16String(expression);
        // no_except makes a bad pattern show up as a nonzero status() instead of throwing.
        boost::u32regex compiled =
            boost::make_u32regex(units.begin(), units.end(), options | boost::regex_constants::no_except);
        if (compiled.status() != 0)
            return std::nullopt;
        return compiled;
    } catch (...) {
        // Invalid UTF-16 in the expression throws even with no_except.
        return std::nullopt;
    }
}

std::optional<std::u16string> ReplaceUnicodeRegex(const std::u16string& subject, const boost::u32regex& expression,
                                                  const std::u16string& format,
                                                  boost::regex_constants::match_flag_type flags)
{
    try {
        std::u16string output;
        // Any exception drops the partly built output, so callers never receive a partial result.
        boost::u32regex_replace(std::back_inserter(output), subject.begin(), subject.end(), expression, format, flags);
        return output;
    } catch (...) {
        return std::nullopt;
    }
}
