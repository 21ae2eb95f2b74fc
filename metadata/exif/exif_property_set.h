#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The "exif:" values of one image: key to text, and the keys present in their fixed order.
struct ExifPropertySet {
    QString path;
    QMap<QString, QString> values;
    QStringList keys;
};
