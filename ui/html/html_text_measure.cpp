#include "ui/html/html_text_measure.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

struct FontKey {
    QString face;
    int height = 0;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontKey&) const = default;
};

}  // namespace

QFont HtmlBoxFont(const QString& face, int height, bool bold, bool italic)
{
    if (height == 0)
        height = -13;
    QFont font(face);
    // A cell height includes the internal leading; about a fifth of it on common faces.
    const qint64 pixels = height < 0 ? -qint64(height) : qint64(height) * 4 / 5;
    font.setPixelSize(int(std::clamp<qint64>(pixels, 1, 2000)));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QSize MeasureHtmlText(const QString& face, int height, bool bold, bool italic, const QString& text, int length)
{
    // Runs come word by word in few fonts: keep the metrics of the last one.
    thread_local std::optional<FontKey> lastKey;
    thread_local std::optional<QFontMetrics> lastMetrics;
    const FontKey key {face, height == 0 ? -13 : height, bold, italic};
    if (!lastKey || !(*lastKey == key)) {
        lastMetrics.emplace(HtmlBoxFont(key.face, key.height, key.bold, key.italic));
        lastKey = key;
    }
    const QString run = length < 0 ? text : text.left(length);
    return QSize(lastMetrics->horizontalAdvance(run), lastMetrics->height());
}
