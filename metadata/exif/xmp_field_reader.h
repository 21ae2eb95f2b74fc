#pragma once

#include "metadata/exif/exif_field_record.h"

#include <QByteArray>

// Fills the fields that the EXIF directories left empty from an XMP packet. False when the packet is not
// well-formed XML.
bool ReadXmpFields(const QByteArray& packet, ExifFieldRecord& record);
