#pragma once

#include "engine/translation_pair.h"

#include <QList>

// Decodes both sides of every pair from their character codes; a pair is valid when both decode.
void PrepareTranslationPairs(QList<TRANSLATIONPAIR>& pairs);
