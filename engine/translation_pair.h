#pragma once

#include <QString>

// One character translation: both sides as typed (comma-separated character codes) and decoded.
struct TRANSLATIONPAIR {
    QString sourceCodes;
    QString targetCodes;
    QString sourceText;
    QString targetText;
    bool valid = false;
};
