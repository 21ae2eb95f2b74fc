// Writes the program's picture, the one the window shows, as the hicolor theme's PNG icons:
// <folder>/<n>x<n>/apps/<name>.png, each drawn at its own size.

#include "ui/program_icon.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER ICON-NAME\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(side);
        if (!QDir().mkpath(sizeFolder)
            || !ProgramIconImage(side).save(sizeFolder + u'/' + name + QStringLiteral(".png"), "PNG")) {
            std::fprintf(stderr, "%s: cannot write the %dx%d icon\n", argv[0], side, side);
            return 1;
        }
    }
    return 0;
}
