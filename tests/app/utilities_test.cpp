/*
 * Checks several helpers: path shortening and splitting, tag stripping, colour math, cached icon
 * lookups and event pumping. The icon tests swap the lookup for a counting function through
 * SetSystemIconQuery, so the query count shows when the cache answers.
 */
#include "app/core/colours.h"
#include "app/core/desktop_services.h"
#include "app/core/display_paths.h"
#include "app/core/system_icons.h"

#include "test_application.h"

#include <QTimer>

#include <gtest/gtest.h>

TEST(ShortenPath, AdaptedToSlashes)
{
    const struct {
        const char* path;
        int max;
        bool nameOnly;
        const char* expected;
    } cases[] = {
        {"/home/Name/Documents/Projects/file.txt", 40, false, "/home/Name/Documents/Projects/file.txt"},
        {"/home/Name/Documents/Projects/file.txt", 30, false, "/home/.../Projects/file.txt"},
        {"/home/Name/Documents/Projects/file.txt", 20, false, "/home/.../file.txt"},
        {"/home/Name/Documents/Projects/file.txt", 12, false, "file.txt"},
        {"/home/Name/a-very-long-file-name.txt", 10, true, "a-very-long-file-name.txt"},
        {"/home/Name/a-very-long-file-name.txt", 10, false, "/home/Name/a-very-long-file-name.txt"},
        {"relative/dir/sub/deeper/name.txt", 26, false, "relative/.../name.txt"},
        {"/usr/share/doc/quillmark/README", 25, false, "/usr/.../quillmark/README"},
    };
    for (const auto& c : cases) {
        QString path = QString::fromUtf8(c.path);
        ShortenPath(path, c.max, c.nameOnly);
        EXPECT_EQ(path, QString::fromUtf8(c.expected)) << c.path << " " << c.max;
        // Shortening never makes a path longer.
        EXPECT_LE(path.size(), QString::fromUtf8(c.path).size());
    }
    EXPECT_EQ(GetPathTitle(QStringLiteral("/a/b/c.txt")), QStringLiteral("c.txt"));
}

TEST(DisplayTexts, StripHtmlTagsAndPathParts)
{
    EXPECT_EQ(StripHtmlTags(QStringLiteral("<b>Bold</b> and <a href=\"x\">link</a>")), QStringLiteral("Bold and link"));
    // A "<" with no closing ">" is not taken as a tag and stays.
    EXPECT_EQ(StripHtmlTags(QStringLiteral("1 < 2")), QStringLiteral("1 < 2"));
    QString drive, folder, name, extension;
    SplitPathParts(false, QStringLiteral("/home/ann/photo.2024.jpg"), drive, folder, name, extension);
    EXPECT_EQ(drive, QString());
    EXPECT_EQ(folder, QStringLiteral("/home/ann"));
    // The extension is split at the last dot and has no dot; the folder has no trailing slash.
    EXPECT_EQ(name, QStringLiteral("photo.2024"));
    EXPECT_EQ(extension, QStringLiteral("jpg"));
    // With the first argument true, a path starting with two slashes gives "//server/share" as the
    // drive and the rest as the folder, with no name.
    SplitPathParts(true, QStringLiteral("//server/share/dir/sub"), drive, folder, name, extension);
    EXPECT_EQ(drive, QStringLiteral("//server/share"));
    EXPECT_EQ(folder, QStringLiteral("dir/sub"));
    EXPECT_EQ(name, QString());
}

TEST(Colours, LuminanceLightenDarken)
{
    EXPECT_DOUBLE_EQ(ColourLuminance(0xFFFFFF), 1.0);
    // White has luminance 1.0; pure red weighs 0.30 and pure blue 0.11.
    EXPECT_DOUBLE_EQ(ColourLuminance(MakeColour(255, 0, 0)), 0.30);
    EXPECT_DOUBLE_EQ(ColourLuminance(MakeColour(0, 0, 255)), 0.11);
    const struct {
        COLORREF colour;
        double factor;
        COLORREF lighter;
        COLORREF darker;
    } cases[] = {
        {0x000000, 0.5, 0x7F7F7F, 0x000000},
        {0xFFFFFF, 0.5, 0xFFFFFF, 0x7F7F7F},
        {MakeColour(100, 50, 200), 0.25, MakeColour(138, 101, 213), MakeColour(75, 37, 150)},
        {0x123456, 0.0, 0x123456, 0x123456},
        {0x123456, 1.5, 0x123456, 0x123456},
        {0x123456, -1, 0x123456, 0x123456},
        {0x123456, 1.0, 0xFFFFFF, 0x000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LightenColour(c.colour, c.factor), c.lighter) << std::hex << c.colour << " " << c.factor;
        EXPECT_EQ(DarkenColour(c.colour, c.factor), c.darker) << std::hex << c.colour << " " << c.factor;
    }
}

namespace {

int g_queries = 0;

// Counts each call: folders give 1, names ending in ".none" give 0, and everything else gives 7.
int countingQuery(const QString& path, bool folder)
{
    ++g_queries;
    if (folder)
        return 1;
    return path.endsWith(QStringLiteral(".none")) ? 0 : 7;
}

}  // namespace

TEST(SystemIcons, ExtensionCacheAndExceptions)
{
    SetSystemIconQuery(countingQuery);
    g_queries = 0;
    EXPECT_EQ(GetSystemIconIndex(QStringLiteral("/d/a.txt"), 0), 7);
    // The extension is cached without regard to case, so "B.TXT" is answered without a second
    // query.
    EXPECT_EQ(GetSystemIconIndex(QStringLiteral("/d/B.TXT"), 0), 7);
    EXPECT_EQ(g_queries, 1);
    GetSystemIconIndex(QStringLiteral("/d/setup.exe"), 0);
    // .exe files are queried every time, never cached.
    GetSystemIconIndex(QStringLiteral("/d/other.EXE"), 0);
    EXPECT_EQ(g_queries, 3);
    GetSystemIconIndex(QStringLiteral("/d/x.none"), 0);
    GetSystemIconIndex(QStringLiteral("/d/y.none"), 0);
    // A result of 0 means nothing was found and is not cached, so both .none names are queried.
    EXPECT_EQ(g_queries, 5);  // nothing found is not cached
    GetSystemIconIndex(QStringLiteral("/d/Makefile"), 0);
    GetSystemIconIndex(QStringLiteral("/d/Makefile"), 0);
    // A name with no extension is queried each time.
    EXPECT_EQ(g_queries, 7);
    EXPECT_EQ(GetSystemIconIndex(QStringLiteral("/d/folder"), kFileAttributeDirectory), 1);
    EXPECT_EQ(GetSystemIconIndex(QStringLiteral("/d/other"), kFileAttributeDirectory), 1);
    // Folders are queried once and then cached: 8 queries after two folder calls.
    EXPECT_EQ(g_queries, 8);

    // The cache keeps its first 200 extensions.
    for (int i = 0; i < 210; ++i)
        GetSystemIconIndex(QStringLiteral("/d/f.e%1").arg(i), 0);
    g_queries = 0;
    // After 210 new extensions, e10 is among the first 200 kept and needs no query; e205 came
    // later and is queried.
    GetSystemIconIndex(QStringLiteral("/d/g.e10"), 0);
    GetSystemIconIndex(QStringLiteral("/d/g.e205"), 0);
    EXPECT_EQ(g_queries, 1);
    // Clears the counting query so later tests use the real lookup.
    SetSystemIconQuery(nullptr);
}

TEST(SystemIcons, TypesFromNamesOnly)
{
    testApplication();
    // The file does not exist, so the icon type is found from the name alone.
    const int text = GetSystemIconIndex(QStringLiteral("/nonexistent/notes.txt"), 0);
    EXPECT_GT(text, 0);
    EXPECT_FALSE(SystemIconNameAt(text).isEmpty());
    EXPECT_EQ(GetSystemIconIndex(QStringLiteral("/nonexistent/more.txt"), 0), text);
    EXPECT_NE(GetSystemIconIndex(QStringLiteral("/nonexistent/picture.png"), 0), text);
    EXPECT_EQ(SystemIconNameAt(-1), QString());
}

TEST(PumpMessages, DeliversPendingEvents)
{
    testApplication();
    int fired = 0;
    QTimer::singleShot(0, [&fired] { ++fired; });
    QMetaObject::invokeMethod(
        qApp, [&fired] { ++fired; }, Qt::QueuedConnection);
    // PumpMessages(true) runs both the zero-time timer and the queued call before returning.
    EXPECT_TRUE(PumpMessages(true));
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(PumpMessages(false));
    QRect area;
    // A null window still gives a non-empty work area.
    EXPECT_TRUE(GetWorkAreaOfWindow(nullptr, area));
    EXPECT_FALSE(area.isEmpty());
}
