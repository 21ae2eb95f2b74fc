#pragma once

#include "metadata/properties/file_property_source.h"

#include <QString>

// The display value of one canonical property, from what Linux knows of the file; empty when the property
// has no value for it (the name is unknown, or Linux cannot know it).
QString ProvidePropertyValue(FilePropertySource& source, const QString& canonicalName);
