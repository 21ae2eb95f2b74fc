#include "filelist/model/listing/item_type_names.h"

#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <atomic>

// A program of its own: the type patterns are read once a process, and these tests need a process that has
// not read them yet.

// The first listing of a process reads the patterns; one cancelled meanwhile still names its rows as the
// database does, and leaves no part of the patterns behind for the listings after it.
TEST(ItemTypeNamesTest, CancelledFirstListingNamesItsRowsAndKeepsNoPartOfThePatterns)
{
    // Whole names and wildcards first: a pattern set kept empty gives "notes" the type of "Makefile".
    const QString names[] = {QStringLiteral("Makefile"), QStringLiteral("README"), QStringLiteral("notes"),
                             QStringLiteral("a.txt"),    QStringLiteral("b.TXT"),  QStringLiteral("photo.JPG"),
                             QStringLiteral("x.tar.gz"), QStringLiteral("page.1"), QStringLiteral("core")};
    const QMimeDatabase database;
    const std::atomic<bool> cancelled {true};
    const std::atomic<bool> running {false};
    ItemTypeNames cancelledListing(cancelled);
    for (const QString& name : names)
        EXPECT_EQ(cancelledListing.TypeName(name),
                  database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment())
            << name.toStdString();
    ItemTypeNames nextListing(running);
    for (const QString& name : names)
        EXPECT_EQ(nextListing.TypeName(name), database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment())
            << name.toStdString();
}
