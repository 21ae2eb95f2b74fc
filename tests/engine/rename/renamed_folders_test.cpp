#include "engine/rename/renamed_folders.h"

#include <gtest/gtest.h>

TEST(RenamedFolders, ResolvesFoldersThroughTheRenamesInTheirOrder)
{
    struct Case {
        std::vector<std::pair<QByteArray, QByteArray>> renames;
        QByteArray folder;
        QByteArray expected;
    } cases[] = {
        {{}, "/P/a/", "/P/a/"},
        {{{"/P/a", "/P/z"}}, "/P/a/", "/P/z/"},
        {{{"/P/a", "/P/z"}}, "/P/a/sub/deeper/", "/P/z/sub/deeper/"},
        {{{"/P/a", "/P/z"}}, "/P/ab/", "/P/ab/"},  // a sibling that shares the start
        {{{"/P/a", "/P/z"}}, "/P/", "/P/"},
        {{{"/P/a", "/P/z"}, {"/P/z/sub", "/P/z/sub2"}}, "/P/a/sub/x/", "/P/z/sub2/x/"},
        // A swap of two folders through a third name: each folder text follows its own folder.
        {{{"/P/a", "/P/t"}, {"/P/b", "/P/a"}, {"/P/t", "/P/b"}}, "/P/a/in/", "/P/b/in/"},
        {{{"/P/a", "/P/t"}, {"/P/b", "/P/a"}, {"/P/t", "/P/b"}}, "/P/b/in/", "/P/a/in/"},
    };
    for (const Case& c : cases) {
        RenamedFolders folders;
        for (const auto& [from, to] : c.renames)
            folders.Add(from, to);
        EXPECT_EQ(folders.Resolve(c.folder), c.expected) << c.folder.constData();
    }
}
