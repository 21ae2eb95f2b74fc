#pragma once

#include <QString>

#include <memory>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;

// A compiled PCRE2 expression on UTF-16 texts, with the match data sized for its groups.
class PcrePattern {
public:
    // Null when the expression does not compile.
    static std::unique_ptr<PcrePattern> Compile(const QString& expression);
    ~PcrePattern();

    PcrePattern(const PcrePattern&) = delete;
    PcrePattern& operator=(const PcrePattern&) = delete;

    // One match from the start: above 0 a match (one more than the highest group set), -1 no match,
    // below -1 an error such as invalid UTF-16 or too much backtracking.
    int Match(const QString& subject);
    // Text of a group of the last match; empty when the group took no part.
    QString GroupText(const QString& subject, int group) const;

private:
    PcrePattern() = default;

    pcre2_real_code_16* code_ = nullptr;
    pcre2_real_match_data_16* matchData_ = nullptr;
    pcre2_real_match_context_16* matchContext_ = nullptr;
};
