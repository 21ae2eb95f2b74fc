/*
 * Supplies the list's Item Date source, one function-local instance that reads System.ItemDate
 * through the property layer. It reports no date when the read fails or the display text is empty.
 */
#include "property_item_date_source.h"

#include "metadata/properties/file_properties.h"

namespace {

class FilePropertyItemDates : public IItemDateSource {
public:
    bool ReadItemDateText(const QString& path, QString& text) override
    {
        FilePropertyRecord record;
        if (ReadFileProperty(path, QStringLiteral("System.ItemDate"), record) != kPropertyOk
            || record.displayValue.isEmpty())
            return false;
        text = record.displayValue;
        return true;
    }
};

}  // namespace

IItemDateSource& PropertyItemDateSource()
{
    static FilePropertyItemDates source;
    return source;
}
