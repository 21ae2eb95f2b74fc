#pragma once

#include "app/core/json/json_value.h"

#include <QString>

#include <memory>

// Arrays and objects nested deeper than this fail to parse rather than exhaust the stack.
inline constexpr int kJsonMaxDepth = 256;

// The tree of a JSON text, or none on any syntax error. The text ends at its end or at a NUL.
std::unique_ptr<JsonValue> JsonParse(const QString& text);

// A text in the multibyte encoding of the current C locale.
std::unique_ptr<JsonValue> JsonParseNarrow(const char* text);
