#include "app/favourites/favourite_setup.h"

#include "engine/text/path_parts.h"

FavouriteSetup::FavouriteSetup()
{
    // The file format reads a missing "Copy Not Move" as on.
    criteria.newLocation.copyNotMove = true;
}

QString FavouriteWindowTitle(const QString& favouritePath)
{
    const QString name = GetLastPathComponent(favouritePath);
    if (name.isEmpty())
        return QStringLiteral("Quillmark");
    return QStringLiteral("Quillmark - ") + name;
}
