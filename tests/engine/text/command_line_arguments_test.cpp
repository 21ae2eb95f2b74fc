/*
 * Checks reading the /here and /f arguments from a raw command-line tail, and round-trips path
 * lists through JoinHerePaths and SplitHerePaths, including inside a quoted /here argument.
 */
#include "engine/text/command_line_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineArguments, HereArgument)
{
    // Leading spaces and one pair of quotes are skipped, and the switch is matched
    // case-insensitively but only at the start; an empty value gives empty text.
    EXPECT_EQ(ParseHereArgument(QStringLiteral("   \"/HERE:/a/B|/c\"")), QStringLiteral("/a/B|/c"));
    EXPECT_EQ(ParseHereArgument(QStringLiteral("x/here:/a")), QString());
    EXPECT_EQ(ParseHereArgument(QStringLiteral("/here:")), QString());
    EXPECT_EQ(ParseHereArgument(QString()), QString());
}

TEST(CommandLineArguments, HereListCarriesAnyPathWhole)
{
    // The paths hold quotes, pipes, shell characters, line breaks, percent signs, a private-use
    // character and an empty entry, all of which must come back unchanged.
    const QStringList paths = {QStringLiteral("/home/ann/my \"best\" photos"),
                               QStringLiteral("/a/pipe|name.jpg"),
                               QStringLiteral("/a/it's $HOME \\ `x`"),
                               QStringLiteral("/a/line\nbreak\r"),
                               QStringLiteral("/a/100%25 %7C %zz %"),
                               QStringLiteral("/a/caf\uEFE9 照片"),
                               QString()};
    const QString list = JoinHerePaths(paths);
    // The joined list has no quote or line break that could end the quoted argument, and pipes
    // appear only as separators, one fewer than there are paths.
    EXPECT_FALSE(list.contains(u'"') || list.contains(u'\n') || list.contains(u'\r')) << list.toStdString();
    EXPECT_EQ(list.count(u'|'), paths.size() - 1);
    EXPECT_EQ(SplitHerePaths(list), paths);
    // Through the whole command line as the program's own parsing reads it.
    EXPECT_EQ(SplitHerePaths(ParseHereArgument(QStringLiteral("\"/here:") + list + u'"')), paths);
    // Ordinary paths read as they always did.
    EXPECT_EQ(JoinHerePaths({QStringLiteral("/a/B c"), QStringLiteral("/d")}), QStringLiteral("/a/B c|/d"));
    // Percent signs in a plain list are read literally, so %41 is not turned into another
    // character.
    EXPECT_EQ(SplitHerePaths(QStringLiteral("/a/50% off|/b%41")),
              (QStringList {QStringLiteral("/a/50% off"), QStringLiteral("/b%41")}));
}

TEST(CommandLineArguments, FolderArgument)
{
    // A lowercase /f switch gives the folder of the following path, without quotes; an uppercase
    // /F is not recognised and the text comes back whole, while a quoted path without a switch is
    // only unquoted.
    EXPECT_EQ(ParseFolderArgument(QStringLiteral(" \"/f /home/u/file.txt\"")), QStringLiteral("/home/u"));
    EXPECT_EQ(ParseFolderArgument(QStringLiteral("/F /home/u/file.txt")), QStringLiteral("/F /home/u/file.txt"));
    EXPECT_EQ(ParseFolderArgument(QStringLiteral("  \"/home/u\"")), QStringLiteral("/home/u"));
}

}  // namespace
