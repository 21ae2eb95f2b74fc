/*
 * Checks that a recent-file list keeps its newest entries first within its capacity, ignores empty
 * paths, and saves to and loads from a profile store.
 */
#include "platform/profile_store.h"
#include "platform/recent_file_list.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(RecentFileList, NewestFirstBoundedAndStored)
{
    QTemporaryDir dir;
    ProfileStore store(dir.filePath(QStringLiteral("p.conf")));
    RecentFileList list(3);
    for (const char* path : {"/a.qmk", "/b.qmk", "/c.qmk", "/a.qmk", "/d.qmk"})
        list.add(QString::fromUtf8(path));
    list.add(QString());
    // With room for 3, a re-added /a.qmk moves to the front, and /b.qmk, the oldest, falls off
    // when /d.qmk arrives.
    EXPECT_EQ(list.entries(), (QStringList {"/d.qmk", "/a.qmk", "/c.qmk"}));
    ASSERT_TRUE(list.save(store));
    EXPECT_EQ(store.string(QStringLiteral("Recent File List"), QStringLiteral("File1")), QStringLiteral("/d.qmk"));

    list.remove(0);
    // An index past the end changes nothing.
    list.remove(7);
    ASSERT_TRUE(list.save(store));
    EXPECT_FALSE(store.hasValue(QStringLiteral("Recent File List"), QStringLiteral("File3")));

    RecentFileList loaded(8);
    loaded.load(store);
    EXPECT_EQ(loaded.entries(), (QStringList {"/a.qmk", "/c.qmk"}));
}
