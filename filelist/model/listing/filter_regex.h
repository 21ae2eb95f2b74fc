#pragma once

#include <QString>

#include <memory>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;

// The listing's name filter as a PCRE2 expression on UTF-16 names, held to match and depth limits so
// that a hostile expression cannot stall the listing. One matcher per thread.
class FilterRegex {
public:
    // Null with `error` set when the expression does not compile.
    static std::unique_ptr<FilterRegex> Compile(const QString& expression, bool caseless, QString& error);
    ~FilterRegex();
    FilterRegex(const FilterRegex&) = delete;
    FilterRegex& operator=(const FilterRegex&) = delete;

    // A failed match, an error and a hit on a limit all count as no match.
    bool Matches(const QString& name) const;

private:
    FilterRegex() = default;

    pcre2_real_code_16* m_code = nullptr;
    pcre2_real_match_data_16* m_matchData = nullptr;
    pcre2_real_match_context_16* m_matchContext = nullptr;
};
