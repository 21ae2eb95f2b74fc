#pragma once

#include "filter_regex.h"
#include "list_filter.h"

#include <QString>

#include <memory>
#include <vector>

// The name test of a listing, prepared once: wildcard masks split at blanks, where a leading "!" makes
// an exclusion, or one regular expression. An expression that starts with "!" selects the names that
// the rest does not match.
class NameMasks {
public:
    // False with `error` set when the expression does not compile; nothing passes then.
    bool Prepare(const LISTFILTER& filter, QString& error);
    bool Passes(const QString& name) const;

private:
    struct Mask {
        QString pattern;
        bool exclusion = false;
    };

    std::vector<Mask> m_masks;
    std::unique_ptr<FilterRegex> m_regex;
    bool m_regexExclusion = false;
    bool m_lowerCaseNames = false;
    bool m_passNothing = false;
};
