#pragma once

#include <QByteArray>
#include <QString>

// A whole file as a test compares it; empty when the file cannot be read.
QByteArray ReadFileBytes(const QString& path);
// The same, decoded as UTF-8.
QString ReadFileText(const QString& path);
