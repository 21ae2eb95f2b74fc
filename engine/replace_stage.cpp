/*
 * Runs the search-and-replace stage of new-name building. PrepareReplaceStage runs first for the
 * job: it copies the search and replacement, settles the position, and expands the clip tag. When
 * the search holds a "|", it also compiles the list into one regex of alternatives with a matching
 * conditional format. ApplyReplaceStage then runs for each name and reads only the job's prepared
 * fields. It uses the prepared list when there is one, and otherwise replaces plain text at the
 * chosen position.
 */
#include "engine/replace_stage.h"

#include "engine/clip_tag.h"
#include "engine/regex_text.h"
#include "engine/text/case_mapping.h"
#include "engine/text/text_matching.h"
#include "engine/text/text_splitting.h"

namespace {

namespace rc = boost::regex_constants;

const QString kListSeparator = QStringLiteral("|");
const QString kEscape = QStringLiteral("\\");

// Wraps one escaped search item as a single capture group. Start and End anchor it, Last adds a
// lookahead that fails if the item occurs again later, and every other position matches anywhere.
// For example, "ab" with Last becomes "(ab(?!.*ab))".
QString ListAlternative(const QString& item, ReplacePosition position)
{
    switch (position) {
    case ReplacePosition::Start:
        return QStringLiteral("(^%1)").arg(item);
    case ReplacePosition::Last:
        return QStringLiteral("(%1(?!.*%1))").arg(item);
    case ReplacePosition::End:
        return QStringLiteral("(%1$)").arg(item);
    default:
        return QStringLiteral("(%1)").arg(item);
    }
}

// Inside a format conditional a ":" would start the else branch.
QString EscapeFormatText(const QString& text)
{
    QString escaped = EscapeRegexText(text);
    escaped.replace(u':', QStringLiteral("\\:"));
    return escaped;
}

std::unique_ptr<PreparedReplaceList> BuildReplaceList(const QString& search, const QString& replacement,
                                                      ReplacePosition position, bool matchCase)
{
    const QStringList searchItems = SplitStringEscaped(search, kListSeparator, kEscape);
    const QStringList replacementItems = SplitStringEscaped(replacement, kListSeparator, kEscape);
    QStringList alternatives;
    QString format;
    QString currentReplacement;
    // Empty search items are skipped, but i still walks the replacement list, so items pair by
    // their written slot. The format refers to each group by the count of alternatives so far,
    // because each escaped item adds exactly one group. Trace: search "a||b" and replacement
    // "x|y|z" give "(a)|(b)" and "(?{1}x)(?{2}z)".
    for (qsizetype i = 0; i < searchItems.size(); ++i) {
        if (searchItems[i].isEmpty())
            continue;
        alternatives << ListAlternative(EscapeRegexText(searchItems[i]), position);
        // When the replacements run out, the last one carries on for the remaining items; with
        // none at all the matches are deleted.
        if (i < replacementItems.size())
            currentReplacement = EscapeFormatText(replacementItems[i]);
        format += QStringLiteral("(?{%1}%2)").arg(alternatives.size()).arg(currentReplacement);
    }
    // If every item is empty, or the expression fails to compile, there is no list.
    // ApplyReplaceStage then replaces the whole search text, bars included, as plain text.
    if (alternatives.isEmpty())
        return nullptr;
    std::optional<boost::u32regex> expression =
        CompileUnicodeRegex(alternatives.join(u'|'), matchCase ? rc::perl : rc::perl | rc::icase);
    if (!expression)
        return nullptr;
    return std::make_unique<PreparedReplaceList>(PreparedReplaceList {*expression, ToU16String(format)});
}

// Where the occurrence that the position names starts, or -1.
qsizetype FindPositionedOccurrence(const QString& haystack, const QString& needle, ReplacePosition position)
{
    switch (position) {
    case ReplacePosition::First:
        return haystack.indexOf(needle);
    case ReplacePosition::Last:
        return haystack.lastIndexOf(needle);
    case ReplacePosition::Start:
        return haystack.startsWith(needle) ? 0 : -1;
    case ReplacePosition::End:
        return haystack.endsWith(needle) ? haystack.size() - needle.size() : -1;
    default: {
        // The second to the ninth occurrence, counted without overlaps.
        qsizetype at = haystack.indexOf(needle);
        // Makes int(position) - 4 further searches, each starting after the end of the previous
        // match; a miss at any step yields -1.
        for (int n = int(position) - 4; n > 0 && at >= 0; --n)
            at = haystack.indexOf(needle, at + needle.size());
        return at;
    }
    }
}

void ReplacePlain(const QString& search, const QString& replacement, ReplacePosition position, bool matchCase,
                  QString& namePart)
{
    if (position == ReplacePosition::Every) {
        namePart = ReplaceAllText(namePart, search, replacement, matchCase);
        return;
    }
    // Folding keeps lengths, so a position in the folded text is a position in the name.
    const qsizetype at = matchCase ? FindPositionedOccurrence(namePart, search, position)
                                   : FindPositionedOccurrence(FoldCaseUnits(namePart), FoldCaseUnits(search), position);
    // Only the one occurrence found is replaced; with no match the name is unchanged.
    if (at >= 0)
        namePart.replace(at, search.size(), replacement);
}

}  // namespace

void PrepareReplaceStage(const RenameCriteria::Replace& criteria, NewNameJob& job)
{
    // Works on copies in the job, so clip expansion and the position settings never touch the
    // criteria.
    job.replaceSearch = criteria.search;
    job.replaceWith = criteria.replacement;
    job.replacePosition = ParsePositionKeyword(job.replaceSearch);
    // The first-only option overrides whatever position keyword was parsed.
    if (criteria.firstOnly)
        job.replacePosition = ReplacePosition::First;
    // The list test comes before clip expansion, so a "|" in the clipboard text never turns a
    // plain search into a list.
    const bool list = job.replaceSearch.contains(u'|');
    ReplaceClipTag(job.replaceSearch, job.clipboardText);
    // Clears any list left by an earlier prepare, so a plain search never reuses it.
    job.replaceList.reset();
    if (!list)
        return;
    // The replacement is clip-expanded here only for lists; in plain mode the clip tag is expanded
    // in the whole result after replacing.
    ReplaceClipTag(job.replaceWith, job.clipboardText);
    job.replaceList = BuildReplaceList(job.replaceSearch, job.replaceWith, job.replacePosition, criteria.matchCase);
}

void ApplyReplaceStage(const RenameCriteria::Replace& criteria, const NewNameJob& job, NewNameWork& work)
{
    // An empty name part or an empty search leaves the name untouched.
    if (work.namePart.isEmpty() || job.replaceSearch.isEmpty())
        return;
    if (const PreparedReplaceList* list = job.replaceList.get()) {
        rc::match_flag_type flags = rc::format_all;
        // First needs the first-only flag; the other positions rely on the anchors and lookahead
        // built into the expression.
        if (job.replacePosition == ReplacePosition::First)
            flags |= rc::format_first_only;
        const std::optional<std::u16string> output =
            ReplaceUnicodeRegex(ToU16String(work.namePart), list->expression, list->format, flags);
        // A failed replacement or an empty result keeps the old name part, so a list replace never
        // empties the name.
        if (output && !output->empty())
            work.namePart = FromU16String(*output);
        return;
    }
    ReplacePlain(job.replaceSearch, job.replaceWith, job.replacePosition, criteria.matchCase, work.namePart);
    // Also expands a "<clip>" that the plain replacement text brought into the name.
    ReplaceClipTag(work.namePart, job.clipboardText);
}
