#pragma once

#include <QString>

// The font the HTML tests lay documents out with.
inline constexpr int kHeight = -12;
inline const QString kFace = QStringLiteral("Sans");
