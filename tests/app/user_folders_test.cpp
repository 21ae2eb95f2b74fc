/*
 * Checks folder creation for a path to a file or folder, and the choice of the per-user data
 * folder from the QMK_DOCUMENTS_DIR and QMK_DATA_DIR variables.
 */
#include "app/core/user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CreateFolderTree, NestedFoldersRootAndFailures)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    // The last part is taken as a file name, so only new1/new2 are created and no file is made.
    EXPECT_TRUE(CreateFolderTree(base + "/new1/new2/file.txt"));
    EXPECT_TRUE(QFileInfo(base + "/new1/new2").isDir());
    EXPECT_FALSE(QFileInfo(base + "/new1/new2/file.txt").exists());
    // With a trailing slash the last part is a folder and is created.
    EXPECT_TRUE(CreateFolderTree(base + "/a/b/"));
    EXPECT_TRUE(QFileInfo(base + "/a/b").isDir());
    // The root, a file in the root, and an existing folder all count as success.
    EXPECT_TRUE(CreateFolderTree(QStringLiteral("/")));
    EXPECT_TRUE(CreateFolderTree(QStringLiteral("/file.txt")));
    EXPECT_TRUE(CreateFolderTree(base + "/"));

    QFile blocker(base + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file standing where a folder must go makes creation fail.
    EXPECT_FALSE(CreateFolderTree(base + "/blocker/sub/file.txt"));
    // A name with no folder part fails.
    EXPECT_FALSE(CreateFolderTree(QStringLiteral("file.txt")));
}

TEST(GetUserDataFolder, DocumentsFolderElseDataFolder)
{
    QTemporaryDir dir;
    qputenv("QMK_DOCUMENTS_DIR", QFile::encodeName(dir.path() + "/Documents"));
    qputenv("QMK_DATA_DIR", QFile::encodeName(dir.path() + "/data/Quillmark"));
    // When the documents folder can be used, the result is the program's subfolder under it,
    // ending in a slash, and the folder is created.
    EXPECT_EQ(GetUserDataFolder(), dir.path() + "/Documents/Quillmark/");
    EXPECT_TRUE(QFileInfo(dir.path() + "/Documents/Quillmark").isDir());

    // Documents unusable: a file stands where the folder should be.
    QFile blocker(dir.path() + "/Blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("QMK_DOCUMENTS_DIR", QFile::encodeName(dir.path() + "/Blocked"));
    // With a file in the documents folder's place, the data folder is used and created instead.
    EXPECT_EQ(GetUserDataFolder(), dir.path() + "/data/Quillmark/");
    EXPECT_TRUE(QFileInfo(dir.path() + "/data/Quillmark").isDir());
    // Both variables are removed so later tests see the normal folders.
    qunsetenv("QMK_DOCUMENTS_DIR");
    qunsetenv("QMK_DATA_DIR");
}
