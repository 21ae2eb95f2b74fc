#pragma once

#include "engine/rename_criteria.h"

#include <QString>

class CShellListModel;
class ITagValueSource;

// What tag expansion reads besides the typed text.
struct TagContext {
    const CShellListModel* list = nullptr;  // the rows; without a list every row value is empty
    ITagValueSource* values = nullptr;  // null: the metadata readers
    RenameCriteria::AutoDate autoDate;  // the layout of date forms
    bool extractExif = false;  // the preferences that give the placeholders their values
    bool extractId3 = false;
    bool extractFileProperties = false;
    QString clipboardText;  // read once per run on the UI thread
};

// A text of the Add stage for one row: the "%" placeholders, "<removed>", "<clip>" and the tag groups
// (with the extraction preferences, invalid characters replaced). The typed text is read once: values
// go in as they are, so a value holding "%f" or "<clip>" is never expanded again.
QString ExpandAddText(const TagContext& context, const QString& text, int row, const QString& removed);

// The tag groups of a template for one row, as the Add stage and the list's custom column use them. A
// group "<...>" keeps its text with each "(key)" item replaced by its value, or disappears when it holds
// no item or an item has no value. Keys: "exif:Field", "hash:algorithm", or a property's canonical name or
// display label; "#" before a key asks for the number form, "$" for the date form.
QString ExpandItemTemplate(const TagContext& context, const QString& itemTemplate, int row, bool fileProperties,
                           bool exif, bool invalidCharacters);
