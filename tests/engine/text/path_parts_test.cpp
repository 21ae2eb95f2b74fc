/*
 * Checks splitting names at the last dot and splitting paths into folder part, file-name part,
 * last component and parent. Also checks joining the deepest folder levels and finding the running
 * test program and its help file.
 */
#include "engine/text/module_paths.h"
#include "engine/text/path_parts.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char16_t* name;
    const char16_t* extension;
    const char16_t* withoutExtension;
};

TEST(PathParts, ExtensionSplitsAtTheLastDot)
{
    // The extension keeps its dot and starts at the last dot even at position 0, so .profile is
    // all extension; a trailing dot is an extension by itself.
    const NameCase cases[] = {
        {u"archive.tar.gz", u".gz", u"archive.tar"},
        {u"README", u"", u"README"},
        {u".profile", u".profile", u""},
        {u"name.", u".", u"name"},
        {u"", u"", u""},
    };
    for (const NameCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(GetExtension(name), QString::fromUtf16(c.extension)) << name.toStdString();
        EXPECT_EQ(GetNameWithoutExtension(name), QString::fromUtf16(c.withoutExtension)) << name.toStdString();
    }
}

struct PathCase {
    const char16_t* path;
    const char16_t* folderPart;
    const char16_t* fileNamePart;
    const char16_t* lastComponent;
    const char16_t* parent;
};

TEST(PathParts, FolderAndFileParts)
{
    // A name without a slash has no folder or file-name part but is its own last component. The
    // folder part drops the root, so /Photos has an empty folder part yet / as its parent. A
    // trailing slash leaves an empty file name, and the folder is the path without that slash.
    const PathCase cases[] = {
        {u"/home/a/b.txt", u"/home/a", u"b.txt", u"b.txt", u"/home/a"},
        {u"name", u"", u"", u"name", u""},
        {u"/Photos", u"", u"Photos", u"Photos", u"/"},
        {u"/", u"", u"", u"", u"/"},
        {u"/Photos/", u"/Photos", u"", u"", u"/Photos"},
        {u"", u"", u"", u"", u""},
    };
    for (const PathCase& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        EXPECT_EQ(GetFolderPart(path), QString::fromUtf16(c.folderPart)) << path.toStdString();
        EXPECT_EQ(GetFileNamePart(path), QString::fromUtf16(c.fileNamePart)) << path.toStdString();
        EXPECT_EQ(GetLastPathComponent(path), QString::fromUtf16(c.lastComponent)) << path.toStdString();
        EXPECT_EQ(GetParentFolder(path), QString::fromUtf16(c.parent)) << path.toStdString();
    }
}

TEST(PathParts, KeepLastFolderLevelsReadsInPathOrder)
{
    const QString path = QStringLiteral("/Photos/2020/Rome");
    // Levels are counted from the end and joined in path order with the separator; a count beyond
    // the depth gives every level, and zero, negative counts or the bare root give empty text.
    EXPECT_EQ(KeepLastFolderLevels(path, QStringLiteral("-"), 1), QStringLiteral("Rome"));
    EXPECT_EQ(KeepLastFolderLevels(path, QStringLiteral("-"), 2), QStringLiteral("2020-Rome"));
    EXPECT_EQ(KeepLastFolderLevels(path, QStringLiteral("-"), 9), QStringLiteral("Photos-2020-Rome"));
    EXPECT_EQ(KeepLastFolderLevels(path, QStringLiteral("-"), 0), QString());
    EXPECT_EQ(KeepLastFolderLevels(path, QStringLiteral("-"), -1), QString());
    for (int levels : {1, 5})
        EXPECT_EQ(KeepLastFolderLevels(QStringLiteral("/"), QStringLiteral("-"), levels), QString());
}

TEST(ModulePaths, PointAtTheRunningProgram)
{
    // The test binary's own name is expected; the folder must end in a separator for the
    // concatenation to match, and the help file is the full program path plus .chm.
    const QString path = GetModulePath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/engine_tests"))) << path.toStdString();
    EXPECT_EQ(GetModuleFolder() + QStringLiteral("engine_tests"), path);
    EXPECT_EQ(GetHelpFilePath(), path + QStringLiteral(".chm"));
}

}  // namespace
