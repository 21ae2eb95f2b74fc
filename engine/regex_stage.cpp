/*
 * Builds and applies the regex rename stage. PrepareRegexStage copies the replacement with the
 * clipboard tag filled in, then compiles either one PCRE pattern for the default mode or a list of
 * Boost pieces for the Simple and v2 modes, split on "(?X)", into job.regex, setting regexInvalid
 * when compiling fails. ApplyRegexStage matches the row's name, with or without its extension, and
 * writes work.namePart. PCRE results go through backslash group substitution, while Boost pieces
 * run in order, each on the previous output. Prepare must come first; Apply does nothing while
 * job.regex is null.
 */
#include "engine/regex_stage.h"

#include "engine/clip_tag.h"
#include "engine/regex_text.h"
#include "engine/text/path_parts.h"
#include "engine/text/text_splitting.h"

namespace {

namespace rc = boost::regex_constants;

const QString kPieceSeparator = QStringLiteral("(?X)");
const QString kEscape = QStringLiteral("\\");

// "%1" becomes what `form` makes of the digit 1, for the digits 0 to 9.
QString ReplacePercentDigits(QString text, const QString& form)
{
    // The loop stops once no '%' is left. Only single digits are matched, so "%10" becomes the
    // form of 1 followed by "0"; "%1-%2" with "${%1}" gives "${1}-${2}".
    for (int k = 0; k <= 9 && text.contains(u'%'); ++k)
        text.replace(QStringLiteral("%") + QString::number(k), form.arg(k));
    return text;
}

// Cuts a trailing "/i", "/g", "/gi" or "/ig" off the piece and applies it.
void TakeModifiers(QString& piece, rc::syntax_option_type& syntax, rc::match_flag_type& flags)
{
    const qsizetype slash = piece.lastIndexOf(u'/');
    if (slash < 0)
        return;
    // Only the last slash counts, and a backslash right before it makes it literal, leaving the
    // piece untouched.
    const qsizetype backslash = piece.lastIndexOf(u'\\');
    if (backslash >= 0 && backslash == slash - 1)
        return;
    const QString modifiers = piece.mid(slash + 1).toLower();
    // Any other tail, such as "a/b" or a bare trailing "/", stays part of the expression.
    if (modifiers != u"i" && modifiers != u"g" && modifiers != u"gi" && modifiers != u"ig")
        return;
    if (modifiers.contains(u'i'))
        syntax |= rc::icase;
    // Clearing format_first_only makes Boost replace every match instead of only the first.
    if (modifiers.contains(u'g'))
        flags &= ~rc::format_first_only;
    // For example "abc/GI" lowercases to "gi", sets icase, replaces all matches and leaves "abc".
    piece.truncate(slash);
}

// A leading "(?b)" or "(?e)" selects the POSIX basic or extended syntax.
void TakeSyntaxMarker(QString& piece, rc::syntax_option_type& syntax)
{
    qsizetype start = 0;
    // Leading spaces are skipped only to find the marker; without a marker the piece keeps them.
    while (start < piece.size() && piece[start] == u' ')
        ++start;
    const QStringView rest = QStringView(piece).mid(start);
    if (rest.startsWith(u"(?b)")) {
        // The icase bit taken from the modifiers survives while perl is swapped out, which is why
        // TakeModifiers runs first.
        syntax = (syntax & rc::icase) | rc::basic;
        piece = rest.mid(4).toString();
    } else if (rest.startsWith(u"(?e)")) {
        syntax = (syntax & rc::icase) | rc::extended;
        piece = rest.mid(4).toString();
    }
}

void PrepareBoostPieces(const RenameCriteria::Regex& criteria, NewNameJob& job)
{
    const bool simple = criteria.simpleMode;
    for (QString piece : SplitStringEscaped(job.regexReplacement, kPieceSeparator, kEscape)) {
        if (simple)
            piece = ReplacePercentDigits(EscapeRegexText(piece), QStringLiteral("${%1}"));
        job.regex->replacementPieces.push_back(ToU16String(piece));
    }
    // With no match text no pieces exist, so Apply's Boost branch changes nothing.
    if (criteria.match.isEmpty())
        return;
    for (QString piece : SplitStringEscaped(criteria.match, kPieceSeparator, kEscape)) {
        rc::match_flag_type flags = rc::format_all | rc::format_first_only;
        if (simple)
            flags |= rc::format_no_copy;
        rc::syntax_option_type syntax = rc::perl;
        TakeModifiers(piece, syntax, flags);
        TakeSyntaxMarker(piece, syntax);
        if (simple)
            piece = ReplacePercentDigits(EscapeRegexText(piece), QStringLiteral("(?<%1>.*)"));
        std::optional<boost::u32regex> compiled;
        if (!piece.isEmpty())
            compiled = CompileUnicodeRegex(piece, syntax);
        // An empty piece, such as one left after cutting "/g", counts as invalid too; the piece is
        // left out and the rest are still used.
        if (!compiled) {
            job.regexInvalid = true;
            continue;
        }
        job.regex->pieces.push_back({*compiled, flags});
    }
}

// "\1" to "\9" become the text of the group, in one left-to-right pass, for the groups the match reached.
QString SubstituteGroups(const QString& replacement, PcrePattern& pattern, const QString& subject, int result)
{
    QString text;
    text.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == u'\\' && i + 1 < replacement.size()) {
            const int group = replacement[i + 1].unicode() - u'0';
            // result bounds the groups: with result 3, "\1" and "\2" are replaced and "\3" stays
            // as written, as do "\0", other characters and a trailing backslash.
            if (group >= 1 && group <= 9 && group < result) {
                text += pattern.GroupText(subject, group);
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

void ApplyBoostPieces(const PreparedRegex& prepared, const QString& subject, NewNameWork& work)
{
    std::u16string current = ToU16String(subject);
    std::u16string format;
    bool produced = false;
    for (size_t i = 0; i < prepared.pieces.size(); ++i) {
        // When there are fewer replacement pieces than expressions, the last format is reused;
        // with none it stays empty.
        if (i < prepared.replacementPieces.size())
            format = prepared.replacementPieces[i];
        const RegexPiece& piece = prepared.pieces[i];
        std::optional<std::u16string> output = ReplaceUnicodeRegex(current, piece.expression, format, piece.flags);
        // A failed or empty output leaves current as it was, so no piece can blank the name, and
        // namePart is written only if some piece produced text.
        if (output && !output->empty()) {
            current = std::move(*output);
            produced = true;
        }
    }
    if (produced)
        work.namePart = FromU16String(current);
}

}  // namespace

void PrepareRegexStage(const RenameCriteria::Regex& criteria, NewNameJob& job)
{
    // Kept in the job so filling the clipboard tag leaves the criteria unchanged.
    job.regexReplacement = criteria.replacement;
    ReplaceClipTag(job.regexReplacement, job.clipboardText);
    job.regexInvalid = false;
    job.regex = std::make_unique<PreparedRegex>();
    if (criteria.simpleMode || criteria.v2Mode) {
        PrepareBoostPieces(criteria, job);
    } else if (!criteria.match.isEmpty()) {
        job.regex->pcre = PcrePattern::Compile(criteria.match);
        job.regexInvalid = !job.regex->pcre;
    }
}

void ApplyRegexStage(const RenameCriteria::Regex& criteria, NewNameJob& job, NewNameWork& work)
{
    if (!job.regex)
        return;
    const bool wholeName = criteria.includeExtension || work.extensionsIgnored;
    const QString subject = wholeName ? job.name : GetNameWithoutExtension(job.name);
    if (PcrePattern* pattern = job.regex->pcre.get()) {
        const int result = pattern->Match(subject);
        work.regexMatchResult = result;
        if (result >= 0 && !job.regexReplacement.isEmpty())
            work.namePart = SubstituteGroups(job.regexReplacement, *pattern, subject, result);
    } else if (!job.regex->pieces.empty()) {
        ApplyBoostPieces(*job.regex, subject, work);
    }
}
