#pragma once

#include "engine/new_name_work.h"
#include "engine/translation_pair.h"

#include <QList>

// Replaces character sequences by the first matching pair, reading the name part once from the start.
void ApplyCharacterTranslations(const QList<TRANSLATIONPAIR>& pairs, NewNameWork& work);
