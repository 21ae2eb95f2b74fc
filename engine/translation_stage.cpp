/*
 * Rewrites a name part left to right. At each position it takes the first usable pair whose source
 * text starts there, and it copies unmatched characters unchanged.
 */
#include "engine/translation_stage.h"

namespace {

const TRANSLATIONPAIR* MatchingPair(const QList<TRANSLATIONPAIR>& pairs, QStringView rest)
{
    for (const TRANSLATIONPAIR& pair : pairs) {
        // Empty sources are skipped because one would match without advancing i, and the scanning
        // loop would never end.
        if (pair.valid && !pair.sourceText.isEmpty() && rest.startsWith(pair.sourceText))
            return &pair;
    }
    return nullptr;
}

}  // namespace

void ApplyCharacterTranslations(const QList<TRANSLATIONPAIR>& pairs, NewNameWork& work)
{
    const QString& name = work.namePart;
    QString output;
    bool translated = false;
    for (qsizetype i = 0; i < name.size();) {
        if (const TRANSLATIONPAIR* pair = MatchingPair(pairs, QStringView(name).mid(i))) {
            output += pair->targetText;
            i += pair->sourceText.size();
            translated = true;
        } else {
            output += name[i++];
        }
    }
    if (translated)
        work.namePart = output;
}
