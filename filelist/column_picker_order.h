#pragma once

#include <vector>

// Display-order rules of the column picker; an order lists column numbers by display position.

// A hidden column stands at the front, so hidden columns never sit between visible ones.
std::vector<int> OrderAfterHiding(const std::vector<int>& order, int column);
// A shown column goes back after column 0, before the first later column with a greater number.
std::vector<int> OrderAfterShowing(const std::vector<int>& order, int column);
// Where a column dropped at `position` lands: never before the first visible column (the dropped
// column itself left out of the order).
int ClampDropPosition(const std::vector<int>& order, const std::vector<bool>& visible, int column, int position);
