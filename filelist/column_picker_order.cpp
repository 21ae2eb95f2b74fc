/*
 * Computes display orders after hiding, showing or dropping a column. Each function first removes
 * every copy of that column, so it ends up listed once.
 */
#include "column_picker_order.h"

#include <algorithm>

namespace {

std::vector<int> Without(const std::vector<int>& order, int column)
{
    std::vector<int> rest;
    rest.reserve(order.size());
    std::copy_if(order.begin(), order.end(), std::back_inserter(rest), [column](int c) { return c != column; });
    return rest;
}

}  // namespace

std::vector<int> OrderAfterHiding(const std::vector<int>& order, int column)
{
    std::vector<int> result = Without(order, column);
    result.insert(result.begin(), column);
    return result;
}

std::vector<int> OrderAfterShowing(const std::vector<int>& order, int column)
{
    std::vector<int> result = Without(order, column);
    const auto first = std::find(result.begin(), result.end(), 0);
    // Example: showing 2 in {2,0,1,3} leaves {0,1,3}; the search starts after 0 and stops at 3,
    // giving {0,1,2,3}. Without a column 0 the search starts at the front.
    auto position = first == result.end() ? result.begin() : first + 1;
    position = std::find_if(position, result.end(), [column](int c) { return c > column; });
    result.insert(position, column);
    return result;
}

int ClampDropPosition(const std::vector<int>& order, const std::vector<bool>& visible, int column, int position)
{
    const std::vector<int> rest = Without(order, column);
    for (size_t i = 0; i < rest.size(); ++i) {
        const int c = rest[i];
        // Columns beyond the visible list count as hidden. With no visible column, the position is
        // kept unchanged.
        if (c >= 0 && size_t(c) < visible.size() && visible[size_t(c)])
            return std::max(position, int(i));
    }
    return position;
}
