#include "engine/text/command_line_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineArguments, HereArgument)
{
    EXPECT_EQ(ParseHereArgument(QStringLiteral("   \"/HERE:/a/B|/c\"")), QStringLiteral("/a/B|/c"));
    EXPECT_EQ(ParseHereArgument(QStringLiteral("x/here:/a")), QString());
    EXPECT_EQ(ParseHereArgument(QStringLiteral("/here:")), QString());
    EXPECT_EQ(ParseHereArgument(QString()), QString());
}

TEST(CommandLineArguments, FolderArgument)
{
    EXPECT_EQ(ParseFolderArgument(QStringLiteral(" \"/f /home/u/file.txt\"")), QStringLiteral("/home/u"));
    EXPECT_EQ(ParseFolderArgument(QStringLiteral("/F /home/u/file.txt")), QStringLiteral("/F /home/u/file.txt"));
    EXPECT_EQ(ParseFolderArgument(QStringLiteral("  \"/home/u\"")), QStringLiteral("/home/u"));
}

}  // namespace
