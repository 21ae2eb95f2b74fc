#include "free_text_fields.h"

#include <algorithm>
#include <iterator>

bool IsFreeTextFieldId(int controlId)
{
    static constexpr int kFields[] = {1010, 1011, 1019, 1020, 1029, 1030, 1039, 1040, 1052, 1058,
                                      1064, 1077, 1091, 1097, 1105, 1157, 1163, 1170, 1180};
    return std::find(std::begin(kFields), std::end(kFields), controlId) != std::end(kFields);
}
