#pragma once

#include <QString>

#include <optional>

// The working values of one ComputeNewName call, handed from stage to stage.
struct NewNameWork {
    QString namePart;  // what the stages edit
    QString extension;  // dot included, or empty
    QString originalNamePart;  // the row's own name split the same way
    QString originalExtension;
    bool extensionsIgnored = false;  // the preferences keep this kind of item whole
    QString removed;  // what the Remove stage cut, for the "<removed>" tag
    std::optional<int> regexMatchResult;  // the default-mode match of the RegEx stage, when it ran
    bool tracing = false;  // this row is the debug row
    QString trace;
};
