#pragma once

#include <QString>

// Outcome of a platform call: 0 or an errno value, with a text fit for an error prompt.
struct PlatformStatus {
    int code = 0;
    QString text;

    bool ok() const { return code == 0; }

    static PlatformStatus success() { return {}; }
    static PlatformStatus failure(int error, const QString& text) { return {error, text}; }
};
