/*
 * Checks the two escapers used for desktop entry text. DesktopExecArgument quotes one Exec
 * argument, escaping first for the quoted reading and then for the string reading, and doubles %
 * so that a field code such as %F is not expanded: "/100%F" becomes "/100%%F". DesktopEntryString
 * escapes backslashes, newlines and tabs.
 */
#include "shellext/desktop_entry_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopExecArgument, QuotesAndEscapesForBothReadings)
{
    struct Case {
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/q/quillmark-here", R"("/opt/q/quillmark-here")"},
        {"/opt/my apps/host", R"("/opt/my apps/host")"},
        // Inside quotes ", `, $ and \ take a backslash; the string reading doubles every backslash.
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a$HOME`x`", R"("/a\\$HOME\\`x\\`")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/100%F", R"("/100%%F")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.expected)) << c.argument;
}

TEST(DesktopEntryString, EscapesBackslashesAndLineBreaks)
{
    // The input backslash, newline and tab come out as the two-character escapes \\, \n and \t.
    EXPECT_EQ(DesktopEntryString(QStringLiteral("a\\b\nc\td")), QStringLiteral("a\\\\b\\nc\\td"));
}

}  // namespace
