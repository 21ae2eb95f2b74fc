/*
 * Prepare turns the filter's mask into either one compiled expression or a list of wildcard masks,
 * and Passes then tests each name against what was prepared. For case-insensitive wildcards, the
 * masks are lowered once here, and names go through the lower-case matcher rather than being
 * copied. An expression that fails to compile leaves the object passing nothing.
 */
#include "name_masks.h"

#include "engine/text/case_mapping.h"
#include "engine/text/text_matching.h"
#include "engine/text/text_splitting.h"

bool NameMasks::Prepare(const LISTFILTER& filter, QString& error)
{
    // Everything is reset so that Prepare can be called again for another filter.
    m_masks.clear();
    m_regex.reset();
    m_passNothing = false;
    // The expression takes its case setting as a compile flag, so only wildcard masks are lowered.
    m_lowerCaseNames = !filter.matchCase && !filter.regularExpression;
    if (filter.regularExpression) {
        QString expression = filter.mask;
        m_regexExclusion = expression.startsWith(u'!');
        if (m_regexExclusion)
            expression.remove(0, 1);
        // An empty expression, or a lone "!", becomes ".*"; "!" alone then matches every name and
        // passes none.
        if (expression.isEmpty())
            expression = QStringLiteral(".*");
        m_regex = FilterRegex::Compile(expression, !filter.matchCase, error);
        m_passNothing = !m_regex;
        return m_regex != nullptr;
    }
    // An empty mask passes every name.
    const QString mask = filter.mask.isEmpty() ? QStringLiteral("*") : filter.mask;
    // Split before the quotes go, so a quoted name with a blank never forms one mask.
    for (QString pattern : SplitString(m_lowerCaseNames ? LowerCaseUnits(mask) : mask, QStringLiteral(" "))) {
        pattern.remove(u'"');
        Mask entry;
        entry.exclusion = pattern.startsWith(u'!');
        // "!*.tmp" becomes an exclusion with the pattern "*.tmp".
        entry.pattern = entry.exclusion ? pattern.mid(1) : pattern;
        m_masks.push_back(entry);
    }
    return true;
}

bool NameMasks::Passes(const QString& name) const
{
    if (m_passNothing)
        return false;
    if (m_regex)
        return m_regex->Matches(name) != m_regexExclusion;
    // Every entry of a folder comes here: the name is not copied to lower it.
    const auto matches = [&](const QString& pattern) {
        return m_lowerCaseNames ? WildcardMatchLowerCase(pattern, name) : WildcardMatch(pattern, name);
    };
    // An exclusion that matches rejects the name even after an inclusion matched, and with only
    // exclusions nothing passes: for "*.txt !a*", "b.txt" passes and "a.txt" does not.
    bool included = false;
    for (const Mask& mask : m_masks) {
        if (mask.exclusion) {
            if (matches(mask.pattern))
                return false;
        } else if (!included && matches(mask.pattern)) {
            included = true;
        }
    }
    return included;
}
