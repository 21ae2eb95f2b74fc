/*
 * Runs two text rules through tables: CheckNewName says whether a new name is invalid and whether
 * it is a sub-path, and NormaliseNewLocation tidies a typed target folder. Each table row is
 * checked on its own, and the failure message carries the input text so a broken row can be found.
 */
#include "filelist/model/new_name_rules.h"

#include <gtest/gtest.h>

// One row: the name, whether subfolder names are allowed, and the invalid and sub-path flags
// expected. In the table, a backslash path is a sub-path only when allowed and is invalid
// otherwise.
struct NewNameCase {
    const char* name;
    bool allowSubPaths;
    bool invalid;
    bool subPath;
};

class NewNameValidity : public testing::TestWithParam<NewNameCase> { };

TEST_P(NewNameValidity, Rule)
{
    const NewNameCase& c = GetParam();
    const NewNameCheck check = CheckNewName(QString::fromUtf8(c.name), c.allowSubPaths);
    EXPECT_EQ(check.invalid, c.invalid) << c.name;
    EXPECT_EQ(check.subPath, c.subPath) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewNameValidity,
    testing::Values(NewNameCase {"photo.jpg", false, false, false}, NewNameCase {"照片 1.jpg", false, false, false},
                    NewNameCase {"folder\\photo.jpg", true, false, true},
                    NewNameCase {"folder\\photo.jpg", false, true, false}, NewNameCase {"a:b.jpg", true, true, false},
                    NewNameCase {"a/b.jpg", true, true, false}, NewNameCase {"what?.txt", false, true, false},
                    NewNameCase {"star*", false, true, false}, NewNameCase {"quote\".txt", false, true, false},
                    NewNameCase {"<less", false, true, false}, NewNameCase {"more>", false, true, false},
                    NewNameCase {"pipe|", false, true, false}, NewNameCase {"tab\there", false, true, false},
                    NewNameCase {"line\nbreak", false, true, false}, NewNameCase {"..\\escape.txt", true, true, false},
                    NewNameCase {"a\\.\\b", true, true, false}, NewNameCase {"a\\\\b", true, true, false},
                    NewNameCase {"\\rooted", true, true, false}, NewNameCase {"trailing\\", true, true, false},
                    NewNameCase {"..", false, true, false}, NewNameCase {".", false, true, false},
                    NewNameCase {".hidden", false, false, false}));

// Runs of slashes or backslashes collapse to one, and the path gains a trailing separator of its
// kind, e.g. "/a/////////////b" becomes "/a/b/"; an empty text stays empty.
TEST(NewLocation, Normalisation)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"/home/user/target", "/home/user/target/"},
        {"/home/user/target/", "/home/user/target/"},
        {"/home//user///target", "/home/user/target/"},
        {"//server/share", "/server/share/"},
        {"sub\\\\folder\\", "sub\\folder\\"},
        {"/a/////////////b", "/a/b/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseNewLocation(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}
