#pragma once

#include <QLocale>
#include <QString>

// A byte count for display: "512 B", "2.00 KB", "1.50 MB", "3.25 GB" with mixed units, else the
// grouped number and a blank. Numbers follow the locale's separators.
QString FormatSizeText(quint64 bytes, bool mixedUnits, const QLocale& locale = QLocale());
