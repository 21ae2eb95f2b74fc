/*
 * Holds one 16-bit PCRE2 compiled pattern together with the match data and match context it
 * reuses. Compile creates all three, Match fills the shared match data from a QString's UTF-16
 * units, and GroupText reads offsets from that data. GroupText therefore reflects only the latest
 * Match, and only for the same subject. Since the match data is shared, matches on one object must
 * not overlap.
 */
#include "engine/pcre_pattern.h"

// The width must be defined before pcre2.h is included, so the unsuffixed names map to the 16-bit
// functions that suit QString's storage.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// Enough for any sensible name pattern; a runaway expression fails instead of stalling the preview.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 100'000;

PCRE2_SPTR Units(const QString& text)
{
    // Lengths passed with these pointers are in UTF-16 code units, matching QString::size.
    return reinterpret_cast<PCRE2_SPTR>(text.utf16());
}

}  // namespace

std::unique_ptr<PcrePattern> PcrePattern::Compile(const QString& expression)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code =
        pcre2_compile(Units(expression), PCRE2_SIZE(expression.size()), PCRE2_UTF, &error, &errorOffset, nullptr);
    if (!code)
        return nullptr;
    std::unique_ptr<PcrePattern> pattern(new PcrePattern);
    pattern->code_ = code;
    // JIT pays for itself over a preview of many rows; without it the interpreter still works.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pattern->matchData_ = pcre2_match_data_create_from_pattern(code, nullptr);
    pattern->matchContext_ = pcre2_match_context_create(nullptr);
    // The destructor runs on this early return, so whatever was already created is released.
    if (!pattern->matchData_ || !pattern->matchContext_)
        return nullptr;
    pcre2_set_match_limit(pattern->matchContext_, kMatchLimit);
    pcre2_set_depth_limit(pattern->matchContext_, kDepthLimit);
    return pattern;
}

PcrePattern::~PcrePattern()
{
    pcre2_match_context_free(matchContext_);
    pcre2_match_data_free(matchData_);
    pcre2_code_free(code_);
}

int PcrePattern::Match(const QString& subject)
{
    return pcre2_match(code_, Units(subject), PCRE2_SIZE(subject.size()), 0, 0, matchData_, matchContext_);
}

QString PcrePattern::GroupText(const QString& subject, int group) const
{
    // Groups at or past the ovector's pair count have no slot.
    if (group < 0 || uint32_t(group) >= pcre2_get_ovector_count(matchData_))
        return QString();
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(matchData_);
    const PCRE2_SIZE start = vector[2 * group], end = vector[2 * group + 1];
    // PCRE2_UNSET marks a group that took no part. The range checks also reject offsets that do
    // not fit the subject passed here.
    if (start == PCRE2_UNSET || end < start || end > PCRE2_SIZE(subject.size()))
        return QString();
    return subject.mid(qsizetype(start), qsizetype(end - start));
}
