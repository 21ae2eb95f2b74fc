#pragma once

#include <QDateTime>
#include <QString>

// A property's date as the user's locale shows it, read back into a local date and time; invalid when
// the text is no date.
QDateTime ParseItemDateText(const QString& text);
