// Writes the program's picture as the hicolor theme's PNG icons: <folder>/<n>x<n>/apps/<name>.png.
// The picture is pixel art, so it grows by whole pixels and stays sharp.

#include "shellext/menu_picture.h"

#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER ICON-NAME\n", argv[0]);
        return 2;
    }
    const HBITMAP picture = LoadMenuPicture();
    QImage image;
    if (!picture || !image.loadFromData(MenuPictureXpm(*picture), "XPM")) {
        std::fprintf(stderr, "%s: the picture cannot be read\n", argv[0]);
        return 1;
    }
    DeleteObject(picture);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(side);
        const QImage scaled = image.convertToFormat(QImage::Format_ARGB32)
                                  .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!QDir().mkpath(sizeFolder) || !scaled.save(sizeFolder + u'/' + name + QStringLiteral(".png"), "PNG")) {
            std::fprintf(stderr, "%s: cannot write the %dx%d icon\n", argv[0], side, side);
            return 1;
        }
    }
    return 0;
}
