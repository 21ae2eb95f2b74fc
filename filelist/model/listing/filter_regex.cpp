/*
 * Compiles one UTF-16 PCRE2 pattern, asks for JIT code, and owns the compiled code, a match-data
 * block sized from it and a match context carrying the match and depth limits. Matches reuses
 * those three objects for every name; each call writes the match data, so calls on one object must
 * not overlap. When JIT compilation is unavailable or fails, its result is ignored and matching
 * uses the interpreter.
 */
#include "filter_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 10'000;

}  // namespace

std::unique_ptr<FilterRegex> FilterRegex::Compile(const QString& expression, bool caseless, QString& error)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // PCRE2_MATCH_INVALID_UTF lets names holding invalid UTF-16, such as lone surrogates, be
    // matched rather than rejected.
    const uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (caseless ? PCRE2_CASELESS : 0);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.utf16()), PCRE2_SIZE(expression.size()),
                                     options, &errorCode, &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof(message) / sizeof(message[0]));
        // The offset counts UTF-16 units into the expression.
        error = QStringLiteral("%1 at offset %2")
                    .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(message)))
                    .arg(qulonglong(errorOffset));
        return nullptr;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    std::unique_ptr<FilterRegex> regex(new FilterRegex);
    regex->m_code = code;
    regex->m_matchData = pcre2_match_data_create_from_pattern(code, nullptr);
    regex->m_matchContext = pcre2_match_context_create(nullptr);
    // Returning drops `regex`, whose destructor frees whatever was made; the PCRE2 free calls
    // ignore null.
    if (!regex->m_matchData || !regex->m_matchContext) {
        error = QStringLiteral("out of memory");
        return nullptr;
    }
    pcre2_set_match_limit(regex->m_matchContext, kMatchLimit);
    pcre2_set_depth_limit(regex->m_matchContext, kDepthLimit);
    return regex;
}

FilterRegex::~FilterRegex()
{
    pcre2_match_context_free(m_matchContext);
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_code);
}

bool FilterRegex::Matches(const QString& name) const
{
    // pcre2_match returns a positive count on a match and a negative code for no match or any
    // error.
    return pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(name.utf16()), PCRE2_SIZE(name.size()), 0, 0, m_matchData,
                       m_matchContext)
           > 0;
}
