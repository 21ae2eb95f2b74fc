/*
 * Tests the desktop-entry helpers: expanding an Exec line's field codes for a set of paths,
 * starting the application and reporting a failed start by errno, and finding the applications
 * registered for a MIME type through mimeinfo.cache and .desktop files. Paths travel as text made
 * from raw name bytes, so names that are not UTF-8 must reach argv and file URLs intact. The
 * launch tests run a shell script or replace PATH. The association test writes entries into the
 * application folder under the generic data location.
 */
#include "filelist/contextmenu/desktop_applications.h"

#include "file_contents.h"
#include "platform/name_bytes.h"
#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Makes the parent folders, then writes the bytes. The ASSERT returns only from this helper, so
// the caller carries on after a failed open.
void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(DesktopApplicationsTest, ExecLineTakesListsOnceAndSinglesPerPath)
{
    const QStringList paths {"/a b/x.jpg", "/c/y%.jpg"};
    // %F and %U put every path into one command, while %f repeats the command once per path. %U
    // and %u turn paths into file URLs with spaces and percent signs percent-encoded.
    EXPECT_EQ(ExpandExecLine("viewer --all %F", paths),
              (std::vector<QStringList> {{"viewer", "--all", "/a b/x.jpg", "/c/y%.jpg"}}));
    EXPECT_EQ(ExpandExecLine("edit %f", paths),
              (std::vector<QStringList> {{"edit", "/a b/x.jpg"}, {"edit", "/c/y%.jpg"}}));
    EXPECT_EQ(ExpandExecLine("browser %U", paths),
              (std::vector<QStringList> {{"browser", "file:///a%20b/x.jpg", "file:///c/y%25.jpg"}}));
    // Quotes group an argument and are removed, %% becomes a single %, and %i adds no argument
    // here.
    EXPECT_EQ(ExpandExecLine("\"/opt/my app/run\" --name \"100%%\" %i %f", {"/x"}),
              (std::vector<QStringList> {{"/opt/my app/run", "--name", "100%", "/x"}}));
    // A line with no field code runs once without the paths. An unclosed quote or a blank line
    // gives no command at all.
    EXPECT_EQ(ExpandExecLine("tool", paths), (std::vector<QStringList> {{"tool"}}));
    EXPECT_TRUE(ExpandExecLine("\"unclosed %f", paths).empty());
    EXPECT_TRUE(ExpandExecLine("   ", paths).empty());
    // Bytes that are not valid UTF-8 are percent-encoded byte by byte in the URL.
    EXPECT_EQ(ExpandExecLine("browser %u", {NameText("/caf\xe9/\xff")}),
              (std::vector<QStringList> {{"browser", "file:///caf%E9/%FF"}}));
}

// The application gets each path as its bytes, a name that is not UTF-8 and quotes included.
TEST(DesktopApplicationsTest, ApplicationGetsEveryByteOfThePath)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath(QStringLiteral("record.sh"));
    // The script writes its first argument, as received, into a file named after itself plus .out,
    // so the test can compare the exact bytes the program got.
    WriteText(script, "printf %s \"$1\" > \"$0.out\"\n");
    const QByteArray target = NameBytes(folder.path()) + "/caf\xe9 \"1\" | 2.txt";
    // The name holds a byte that is not UTF-8, double quotes and a pipe. A return of 0 means the
    // start succeeded; failures come back as errno values.
    ASSERT_EQ(LaunchApplication({QStringLiteral("record.desktop"), QStringLiteral("Record"),
                                 QStringLiteral("/bin/sh ") + script + QStringLiteral(" %f")},
                                {NameText(target)}),
              0);
    // The program runs on its own, so the test polls until the output file holds the target bytes.
    // On failure it prints what was read, percent-encoded.
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(script + QStringLiteral(".out")) == target; }))
        << ReadFileBytes(script + QStringLiteral(".out")).toPercentEncoding().constData();
}

// A start that fails is told by its errno, as the shell extension's start of the main program is; a bare
// program name is looked up in PATH, where a file that may not be run is told from none at all.
TEST(DesktopApplicationsTest, AFailedStartIsReportedWithItsErrorNumber)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tools = folder.filePath(QStringLiteral("tools"));
    WriteText(tools + QStringLiteral("/qmk-runnable"), "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(tools + QStringLiteral("/qmk-runnable"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    WriteText(tools + QStringLiteral("/qmk-not-runnable"), "#!/bin/sh\n");
    // PATH is saved and replaced, so bare names are found only in the test's tools folder or not
    // at all.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", NameBytes(tools) + ":/nonexistent");
    struct Case {
        QString exec;
        int error;
    };
    // The expected results are: a missing absolute path gives ENOENT, a folder gives EACCES, and a
    // name on no PATH entry gives ENOENT. A file found on PATH without run permission gives
    // EACCES, a runnable one gives 0, and an unparsable line gives EINVAL.
    for (const Case& c :
         {Case {folder.filePath(QStringLiteral("missing")) + QStringLiteral(" %f"), ENOENT},
          Case {folder.path() + QStringLiteral(" %f"), EACCES}, Case {QStringLiteral("qmk-no-such-program %f"), ENOENT},
          Case {QStringLiteral("qmk-not-runnable %f"), EACCES}, Case {QStringLiteral("qmk-runnable %f"), 0},
          Case {QStringLiteral("\"unclosed %f"), EINVAL}}) {
        EXPECT_EQ(
            LaunchApplication({QStringLiteral("x.desktop"), QStringLiteral("X"), c.exec}, {QStringLiteral("/a.jpg")}),
            c.error)
            << qPrintable(c.exec);
    }
    // EXPECT failures do not end the test, so the old PATH is put back after every case has run.
    qputenv("PATH", path);
}

TEST(DesktopApplicationsTest, AssociationsComeFromTheCachesWithChineseNames)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    // The cache lists two entries for image/jpeg, one for text/plain and one for the generic byte
    // stream.
    WriteText(folder + "/mimeinfo.cache",
              "[MIME Cache]\nimage/jpeg=pics.desktop;quiet.desktop;\ntext/plain=notes.desktop;\n"
              "application/octet-stream=hex.desktop;\n");
    WriteText(folder + "/pics.desktop",
              "[Desktop Entry]\nType=Application\nName=Pictures\nName[zh_CN]=图片\nExec=pics %U\n"
              "[Desktop Action x]\nName=Other\n");
    WriteText(folder + "/quiet.desktop", "[Desktop Entry]\nName=Quiet\nExec=quiet %f\nNoDisplay=true\n");
    WriteText(folder + "/notes.desktop", "[Desktop Entry]\nName=Notes\nExec=notes %f\n");
    WriteText(folder + "/hex.desktop", "[Desktop Entry]\nName=Hex\nExec=hex %f\n");

    // quiet.desktop is left out because it is marked NoDisplay, and the zh_CN name is expected
    // over Name. The extra action section adds no entry.
    const std::vector<DesktopApplication> jpeg = ApplicationsForMimeType("image/jpeg");
    ASSERT_EQ(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0].name, QStringLiteral("图片"));
    EXPECT_EQ(jpeg[0].exec, QStringLiteral("pics %U"));
    // Every file type derives from the generic byte stream.
    EXPECT_EQ(jpeg[1].name, QStringLiteral("Hex"));
    // text/plain also picks up the byte-stream entry, giving two. A type with nothing registered
    // gives none.
    const std::vector<DesktopApplication> text = ApplicationsForMimeType("text/plain");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].name, QStringLiteral("Notes"));
    EXPECT_TRUE(ApplicationsForMimeType("inode/directory").empty());
    // The second argument caps how many applications come back.
    EXPECT_TRUE(ApplicationsForMimeType("image/jpeg", 1).size() == 1);
}

}  // namespace
