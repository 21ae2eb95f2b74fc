#pragma once

#include <functional>

// Runs the event loop until the condition holds; false when it never did. The limit only keeps a
// broken test from hanging: a loaded machine never reaches it.
bool WaitUntil(const std::function<bool()>& condition, int limitMs = 60000);
