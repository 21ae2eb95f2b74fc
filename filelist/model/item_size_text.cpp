/*
 * Formats a size in the mode's unit with grouped digits; modes 2 to 4 divide by shifting, which
 * truncates.
 */
#include "item_size_text.h"

#include "app/core/size_text.h"
#include "engine/text/number_formatting.h"

namespace {

QString Grouped(uint64_t value, const char* unit)
{
    return FormatNumberGrouped(QString::number(value), 0) + QLatin1String(unit);
}

}  // namespace

QString FormatItemSizeText(uint64_t size, int mode)
{
    switch (mode) {
    case 1:
        return Grouped(size, " B");
    case 2:
        // For example, 1536 bytes shift right by 10 to 1 and show as "1 KB".
        return Grouped(size >> 10, " KB");
    case 3:
        return Grouped(size >> 20, " MB");
    case 4:
        return Grouped(size >> 30, " GB");
    case 5:
        return FormatSizeText(size, true);
    default:
        return QStringLiteral("0");
    }
}
