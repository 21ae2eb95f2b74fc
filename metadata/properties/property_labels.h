#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The display labels of the canonical property names, in the language of the user interface. Stored
// favourites may name a property by its label, so the table is fixed.

// kPropertyInvalidArgument for an empty name, kPropertyUnknownName for a name without a label.
int32_t GetPropertyDisplayLabel(const QString& canonicalName, QString& label);
// The canonical name whose label is `label`; empty when none.
QString GetPropertyCanonicalName(const QString& label);
// Every canonical name the provider knows, in the order properties are listed.
const QStringList& KnownPropertyNames();
