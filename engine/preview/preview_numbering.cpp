/*
 * Reads the Numbering panel's texts once into integers, then derives the digit base, the padding
 * and the start value. Format renders each running number, and IsRestartDue tells the runner when
 * to go back to restartValue. The radix is the number type plus 2, so type 8 gives decimal, and
 * radices above 36 use letter numbering.
 */
#include "preview_numbering.h"

#include "engine/rename_criteria.h"
#include "engine/text/case_mapping.h"
#include "engine/text/number_formatting.h"
#include "engine/text/text_conversion.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kLargestDigitRadix = 36;
constexpr qint64 kLetters = 26;

}  // namespace

PreviewNumbering PreviewNumbering::FromCriteria(const RenameCriteria& criteria)
{
    PreviewNumbering numbering;
    numbering.restartValue = TextToInt(criteria.numbering.start);
    numbering.increment = TextToInt(criteria.numbering.increment);
    numbering.breakLength = TextToInt(criteria.numbering.breakLength);
    // A negative entry becomes 0 and an oversized one the maximum width.
    numbering.pad = std::clamp(TextToInt(criteria.numbering.padWidth), 0, kMaxNumberPadWidth);
    numbering.radix = criteria.numbering.numberType + 2;
    numbering.restartPerFolder = criteria.numbering.restartPerFolder;
    if (numbering.radix > kLargestDigitRadix && numbering.pad >= 1) {
        // The first value with `pad` letters: 1 for "a", 27 for "aa", 703 for "aaa", ... Wider pads than a
        // 64-bit number holds stay at the widest it holds.
        qint64 first = 1;
        // For pad 3, first goes 1, 27, 703. The condition stops before first * 26 + 1 could
        // overflow. A start of 1 with pad 2 thus becomes 27.
        for (int letter = 1; letter < numbering.pad && first <= (std::numeric_limits<qint64>::max() - 1) / kLetters;
             ++letter)
            first = first * kLetters + 1;
        // A start already near the maximum saturates there instead of wrapping.
        if (__builtin_add_overflow(numbering.restartValue, first - 1, &numbering.restartValue))
            numbering.restartValue = std::numeric_limits<qint64>::max();
    }
    return numbering;
}

QString PreviewNumbering::Format(qint64 number) const
{
    return FormatNumberInBase(number, radix, pad);
}

bool PreviewNumbering::IsRestartDue(const QString& previousName, const QString& newName,
                                    const QString& previousSubfolder, const QString& subfolder) const
{
    // The first row has no previous name, so it never restarts on the prefix rule. A break length
    // of 0 or less turns that rule off. left() returns the whole string when it is shorter than
    // the length.
    if (!previousName.isEmpty() && breakLength > 0
        && FoldCaseUnits(previousName.left(breakLength)) != FoldCaseUnits(newName.left(breakLength)))
        return true;
    // Subfolders are compared case-folded, so names differing only in case count as the same
    // folder.
    return restartPerFolder && FoldCaseUnits(previousSubfolder) != FoldCaseUnits(subfolder);
}
