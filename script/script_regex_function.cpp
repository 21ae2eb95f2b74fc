/*
 * Implements the script function regEx. It compiles the pattern with PCRE2 over the QString's
 * UTF-16 units and matches it once against the subject. It then returns the replacement with its
 * group markers filled in. It returns the subject unchanged when there is no match, when the
 * replacement is empty, or when match data cannot be made. A pattern that fails to compile throws
 * its PCRE2 message instead of returning.
 */
#include "script_functions.h"
#include "script_values.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

namespace {

// The whole match and nine groups, as the function has always offered.
constexpr uint32_t kMatchPairs = 10;

// Deleters that let unique_ptr release the PCRE2 objects on every return path, including the error
// return.
struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

PCRE2_SPTR Units(const QString& text)
{
    // Valid only while text lives; lengths passed with it count UTF-16 units, matching the 16-bit
    // code unit width set above.
    return reinterpret_cast<PCRE2_SPTR>(text.utf16());
}

// "\1" to "\<count - 1>" become their groups in one pass, so a group's own text is never expanded.
QString Substitute(const QString& replacement, const QString& subject, const PCRE2_SIZE* offsets, int count)
{
    QString result;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // count is one more than the highest group set. With "(a)(b)" on "ab", count is 3, so
        // "\2\1" gives "ba", while "\3" and "\0" stay as written.
        const int group = i + 1 < replacement.size() ? replacement[i + 1].digitValue() : -1;
        if (c != u'\\' || group < 1 || group >= count) {
            result += c;
            continue;
        }
        const PCRE2_SIZE start = offsets[2 * group];
        const PCRE2_SIZE end = offsets[2 * group + 1];
        // A group that took no part in the match is unset and adds nothing, though its marker is
        // still consumed.
        if (start != PCRE2_UNSET && end >= start)
            result += QStringView(subject).mid(qsizetype(start), qsizetype(end - start));
        ++i;
    }
    return result;
}

}  // namespace

void ScriptRegEx(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 3 && info.Length() != 4)
        return ThrowScriptText(isolate, QStringLiteral("'regEx' function, bad parameters"));
    const QString subject = ScriptValueText(isolate, info[0]);
    const QString pattern = ScriptValueText(isolate, info[1]);
    const QString replacement = ScriptValueText(isolate, info[2]);
    // The fourth argument, ignoreCase, only ever applied to the group markers, which have no letters.

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::unique_ptr<pcre2_code, CodeFree> code(
        pcre2_compile(Units(pattern), PCRE2_SIZE(pattern.size()), PCRE2_UTF, &errorCode, &errorOffset, nullptr));
    if (!code) {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof message / sizeof *message);
        return ThrowScriptText(isolate, QStringLiteral("ERROR: regex did not compile '") + pattern
                                            + QStringLiteral("': ")
                                            + QString::fromUtf16(reinterpret_cast<const char16_t*>(message)) + u'\n');
    }
    const std::unique_ptr<pcre2_match_data, MatchDataFree> match(pcre2_match_data_create(kMatchPairs, nullptr));
    const int count =
        match ? pcre2_match(code.get(), Units(subject), PCRE2_SIZE(subject.size()), 0, 0, match.get(), nullptr) : -1;
    const QString result = count >= 0 && !replacement.isEmpty()
                               ? Substitute(replacement, subject, pcre2_get_ovector_pointer(match.get()), count)
                               : subject;
    info.GetReturnValue().Set(ToScriptString(isolate, result));
}
