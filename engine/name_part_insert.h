#pragma once

#include <QString>

#include <algorithm>

// Inserts at an index computed from a typed position; an index outside the text is held to its ends.
inline void InsertHeldToEnds(QString& text, qint64 index, const QString& insertion)
{
    text.insert(qsizetype(std::clamp<qint64>(index, 0, text.size())), insertion);
}
