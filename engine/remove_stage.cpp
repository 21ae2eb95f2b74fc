/*
 * Removes characters from a name part in a fixed order: first and last counts, a position range,
 * listed characters, the job's words, a crop at a marker, then the optional digit, high-character,
 * blank, accent, letter, symbol and leading-dot steps. The counts, the range and the crop add what
 * they cut to the work's removed text; the other steps drop characters without noting them.
 */
#include "engine/remove_stage.h"

#include "engine/text/character_removal.h"
#include "engine/text/text_conversion.h"

namespace {

// The symbol set of the "delete symbols" box; the double quote is not in it.
constexpr QStringView kSymbolSet = u"!\u00A3$%^&*()-_=+[]{};:'@#~,.<>/?\\|`\u00AC\u00A6";

QString ReduceDoubleBlanks(QString text)
{
    // Repeats until no pair is left, because one replace pass over three blanks leaves two: "a
    // b" becomes "a  b", then "a b".
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

QString RemoveLeadingDotRuns(const QString& text, int mode)
{
    // Mode 3 applies the ".." removal before the "." removal; any mode other than 1 to 3, 0
    // included, returns the text unchanged.
    switch (mode) {
    case 1:
        return RemoveLeadingDots(text, QStringLiteral("."));
    case 2:
        return RemoveLeadingDots(text, QStringLiteral(".."));
    case 3:
        return RemoveLeadingDots(RemoveLeadingDots(text, QStringLiteral("..")), QStringLiteral("."));
    default:
        return text;
    }
}

}  // namespace

void ApplyRemoveStage(const RenameCriteria::Remove& criteria, const NewNameJob& job, NewNameWork& work)
{
    QString& name = work.namePart;
    const int first = TextToInt(criteria.firstCount);
    if (first > 0) {
        // The cut text is taken from the name before it changes, so the removed text starts with
        // the original name's first characters.
        work.removed += name.left(first);
        name = RemoveFirstChars(name, first);
    }
    const int last = TextToInt(criteria.lastCount);
    if (last > 0) {
        // Taken after the first cut, so the last count applies to what the first count left.
        work.removed += name.right(last);
        name = RemoveLastChars(name, last);
    }
    name = RemoveCharRange(name, TextToInt(criteria.rangeFrom), TextToInt(criteria.rangeTo), work.removed);
    name = RemoveListedChars(name, criteria.characters);
    // Each word is removed wherever it occurs, with letter case matched exactly.
    for (const QString& word : job.removeWords)
        name.remove(word, Qt::CaseSensitive);
    if (!criteria.cropMarker.isEmpty())
        name = CropAtMarker(name, criteria.cropMarker, criteria.cropMode + 1, work.removed);
    if (criteria.digits)
        name = RemoveDigits(name);
    if (criteria.highChars)
        name = RemoveHighChars(name);
    if (criteria.trim)
        name = name.trimmed();
    if (criteria.doubleBlanks)
        name = ReduceDoubleBlanks(name);
    if (criteria.accents)
        name = RemoveAccents(name);
    if (criteria.letters)
        name = RemoveLetters(name);
    if (criteria.symbols)
        name = RemoveListedChars(name, kSymbolSet.toString());
    name = RemoveLeadingDotRuns(name, criteria.leadingDots);
}
