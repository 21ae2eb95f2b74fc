/*
 * Applies the Case criterion to work.namePart, then puts the exception words back.
 */
#include "engine/case_stage.h"

#include "engine/text/case_edits.h"
#include "engine/text/case_mapping.h"
#include "engine/text/text_matching.h"

void ApplyCaseStage(const RenameCriteria::Case& criteria, const NewNameJob& job, NewNameWork& work)
{
    switch (criteria.mode) {
    case RenameCriteria::Case::Lower:
        work.namePart = LowerCaseUnits(work.namePart);
        break;
    case RenameCriteria::Case::Upper:
        work.namePart = UpperCaseUnits(work.namePart);
        break;
    case RenameCriteria::Case::Title:
        work.namePart = ToTitleCase(work.namePart);
        break;
    case RenameCriteria::Case::Sentence:
        work.namePart = ToSentenceCase(work.namePart);
        break;
    default:
        break;
    }
    // Each exception word is searched for with itself as the replacement, so matches take the text
    // as typed. This runs even when the mode changed nothing.
    for (const QString& word : job.caseExceptions)
        work.namePart = ReplaceAllText(work.namePart, word, word, false);
}
