#pragma once

#include <QString>

// Calls from the row model up into the window layer, which tests fake.

// Shows the warning of a setter called for a row that has no record.
class IListWarningSink {
public:
    virtual ~IListWarningSink() = default;
    virtual void ShowListWarning(const QString& text) = 0;
};

// Expands the custom column's template for one row (the main window's tag expansion).
class ITemplateExpander {
public:
    virtual ~ITemplateExpander() = default;
    virtual QString ExpandItemTemplate(const QString& itemTemplate, int row, bool fileProperties, bool exif,
                                       bool invalidCharacters) = 0;
};

// Reads the display text of a file's "System.ItemDate" property; false when the file has none.
class IItemDateSource {
public:
    virtual ~IItemDateSource() = default;
    virtual bool ReadItemDateText(const QString& path, QString& text) = 0;
};
