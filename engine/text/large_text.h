#pragma once

#include <QString>

// Makes room for `length` characters in `text`. A text of many megabytes asks for huge pages where the
// system grants them on request: filling it then touches a few pages instead of thousands, and those page
// faults, not the characters, were most of the cost of copying a long list as text.
void ReserveLargeText(QString& text, qsizetype length);
// The same advice for the whole huge pages inside any block of memory not yet touched.
void AdviseHugePages(const void* block, size_t bytes);
