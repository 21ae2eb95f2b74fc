/*
 * Applies the Extension criterion to work.extension, whose text includes the leading dot.
 */
#include "engine/extension_stage.h"

#include "engine/text/case_edits.h"
#include "engine/text/case_mapping.h"

void ApplyExtensionStage(const RenameCriteria::Extension& criteria, NewNameWork& work)
{
    using Extension = RenameCriteria::Extension;
    QString& extension = work.extension;
    switch (criteria.mode) {
    case Extension::Lower:
        extension = LowerCaseUnits(extension);
        break;
    case Extension::Upper:
        extension = UpperCaseUnits(extension);
        break;
    case Extension::Title:
        extension = ToTitleCase(extension);
        break;
    case Extension::Fixed:
        // With the text "png", Fixed gives ".png", while Extra turns ".jpg" into ".jpg.png".
        extension = u'.' + criteria.text;
        break;
    case Extension::Extra:
        extension += u'.' + criteria.text;
        break;
    case Extension::Remove:
        // Remove clears the dot as well.
        extension.clear();
        break;
    default:
        break;
    }
}
