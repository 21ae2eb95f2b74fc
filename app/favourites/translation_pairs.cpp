/*
 * Fills each pair's source and target text by parsing its two code lists, and marks the pair valid
 * only when both lists parse.
 */
#include "app/favourites/translation_pairs.h"

#include "engine/text/character_codes.h"

void PrepareTranslationPairs(QList<TRANSLATIONPAIR>& pairs)
{
    for (TRANSLATIONPAIR& pair : pairs) {
        bool sourceValid = false;
        bool targetValid = false;
        pair.sourceText = ParseCharacterCodeList(pair.sourceCodes, sourceValid);
        pair.targetText = ParseCharacterCodeList(pair.targetCodes, targetValid);
        pair.valid = sourceValid && targetValid;
    }
}
