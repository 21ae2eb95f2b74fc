#pragma once

#include "ui/html/html_string_table.h"

// Fills the table with one row per attribute of a tag's text: element 0 the name, element 1
// the value when the attribute has one. The tag ends at the first ">", quoted or not.
void ParseHtmlAttributes(const QString& tagText, HtmlStringTable& table);

// The value of the first attribute of that name (any case); empty when absent.
QString HtmlAttribute(const HtmlStringTable& table, const QString& name);
bool HasHtmlAttribute(const HtmlStringTable& table, const QString& name);
