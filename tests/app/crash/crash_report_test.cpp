/*
 * Checks where crash reports go and what they hold by really crashing forked children. Each child
 * sends standard error to a file and points the per-user data folder at a temporary place through
 * QMK_DATA_DIR. It then installs the handler, sets the report path and crashes in one of several
 * ways. The parent reads back the signal that ended the child, the report and the error text. The
 * path rules are checked as plain functions. The fallback tests make the report's folder refuse it
 * so it lands in the data folder, and the notice test reads the note a crash leaves for the next
 * start.
 */
#include "app/crash/crash_handler.h"
#include "app/crash/crash_notice.h"
#include "app/crash/crash_report_path.h"
#include "file_contents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only the last extension is replaced; a dot in a folder name does not count, and a name without
// one gets .rpt added.
TEST(CrashReportPath, ReplacesOrAddsTheExtension)
{
    const struct {
        const char* program;
        const char* report;
    } cases[] = {
        {"/opt/tools/Quillmark.exe", "/opt/tools/Quillmark.rpt"},
        {"/usr/bin/quillmark", "/usr/bin/quillmark.rpt"},
        {"/home/a.b/quillmark", "/home/a.b/quillmark.rpt"},
        {"/x/archive.tar.gz", "/x/archive.tar.rpt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashReportPathFor(QString::fromLatin1(c.program)), QString::fromLatin1(c.report)) << c.program;
}

TEST(CrashReportPath, OnlyTheInstalledTreeIsNoPlaceForIt)
{
    const struct {
        const char* program;
        bool installed;
    } cases[] = {
        {"/usr/lib/quillmark/quillmark", true},
        {"/home/a/.local/lib/quillmark/quillmark", true},
        {"/home/a/src/quillmark/build/bin/quillmark", false},
        {"/usr/lib/quillmark-old/quillmark", false},
        {"/opt/lib/quillmark", false},
    };
    // Installed means the program sits in a folder of its own name directly under a lib folder; a
    // build tree, a suffixed folder name or a program lying in lib itself do not count.
    for (const auto& c : cases)
        EXPECT_EQ(IsInstalledProgram(QString::fromLatin1(c.program)), c.installed) << c.program;
}

// Volatile so the compiler cannot prove the recursion endless and reduce or drop it; nothing in
// this file sets it false.
volatile bool g_keepRecursing = true;

int RecurseWithoutEnd(int depth)
{
    // A volatile 256-byte frame that is read after the recursive call keeps every call's frame
    // alive, so the stack runs out instead of the calls becoming a loop.
    volatile char frame[256];
    frame[0] = char(depth);
    return (g_keepRecursing ? RecurseWithoutEnd(depth + 1) : 0) + frame[0];
}

// Unchecked so that a sanitizer build lets the write crash rather than report it.
__attribute__((no_sanitize("null"))) void WriteThroughNull()
{
    // The null is held in a volatile so the compiler cannot see the null store and fold it away,
    // and the write really faults.
    volatile std::uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// The call goes through a volatile pointer, so the compiler cannot see that the noexcept function
// below throws; the exception leaving it calls std::terminate, and the report line carries its
// message.
void (*volatile g_thrower)() = [] { throw std::runtime_error("disk on fire"); };

void ThrowThroughNoexcept() noexcept
{
    g_thrower();
}

// One way to crash: the signal the child must die of, the line its report must hold, and the
// function that crashes.
struct CrashCase {
    const char* name;
    int expectedSignal;
    const char* expectedLine;
    void (*crash)();
};

// Report lines give the signal number in eight hex digits followed by its name; the terminate case
// names std::terminate and the exception message instead, though the process still ends by
// SIGABRT.
const CrashCase kCrashCases[] = {
    {"NullWrite", SIGSEGV, "Exception code: 0000000B SIGSEGV", WriteThroughNull},
    {"StackOverflow", SIGSEGV, "Exception code: 0000000B SIGSEGV", [] { RecurseWithoutEnd(0); }},
    {"Abort", SIGABRT, "Exception code: 00000006 SIGABRT", [] { std::abort(); }},
    {"FloatingPoint", SIGFPE, "Exception code: 00000008 SIGFPE", [] { std::raise(SIGFPE); }},
    {"Terminate", SIGABRT, "Exception code: std::terminate disk on fire", [] { ThrowThroughNoexcept(); }},
};

struct ChildResult {
    int signal = 0;
    QString stdErr;
};

// Runs the crash in a child that installed the handler with the given report path and per-user data
// folder, which takes the note for the next start and the report that the program's folder refuses.
ChildResult CrashInChild(void (*crash)(), const QString& reportPath, const QString& dataFolder,
                         const QString& errorFile)
{
    const pid_t child = fork();
    if (child == 0) {
        // Error output goes to a file that the parent reads after the child ends, so the handler's
        // message can be checked.
        const int errorFd = ::open(QFile::encodeName(errorFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(errorFd, STDERR_FILENO);
        ::setenv("QMK_DATA_DIR", QFile::encodeName(dataFolder).constData(), 1);
        // Exit code 3 sets a failed install apart from every crash signal.
        if (!InstallCrashHandler())
            ::_exit(3);
        SetCrashReportPath(reportPath);
        // If the crash function returns, _exit(0) ends the child at once, without exit handlers or
        // the test framework's teardown running in the copied process.
        crash();
        ::_exit(0);
    }
    // waitpid blocks until the child has ended, so the report and the error file are complete when
    // read.
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildResult result;
    // A signal is kept as is and a normal exit is negated, so an install failure, exit 3, reads as
    // -3 and can never equal an expected signal.
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
    QFile error(errorFile);
    if (error.open(QIODevice::ReadOnly))
        result.stdErr = QString::fromUtf8(error.readAll());
    return result;
}

class CrashReport : public ::testing::TestWithParam<CrashCase> {
protected:
    // A fresh temporary folder per test holds the report, the error file and the data folder, and
    // it is removed afterwards.
    QTemporaryDir m_dir;
};

TEST_P(CrashReport, WrittenBesideTheProgram)
{
    const CrashCase& c = GetParam();
    const QString report = m_dir.filePath(QStringLiteral("Quillmark.rpt"));
    const ChildResult result = CrashInChild(c.crash, report, m_dir.filePath(QStringLiteral("data")),
                                            m_dir.filePath(QStringLiteral("stderr.txt")));
    EXPECT_EQ(result.signal, c.expectedSignal);

    const QString text = ReadFileText(report);
    EXPECT_TRUE(text.startsWith(QStringLiteral("//=====================================================\n"
                                               "Exception report created by Quillmark\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nVersion details: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nSystem details: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nProgram: /")));
    EXPECT_TRUE(text.contains(QStringLiteral(" UTC\n")));
    // Each case's own exception line must appear whole, ending with its newline.
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.expectedLine) + u'\n')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nCall stack:\n")));
    // The abort that follows std::terminate is a second crash and gets no report of its own.
    EXPECT_EQ(text.count(QStringLiteral("Exception code:")), 1);
    // Only files are listed, so the data folder does not count; the list shows that no temporary
    // or second file is left beside the report.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("Quillmark.rpt"), QStringLiteral("stderr.txt")}));
    // The handler prints on standard error where the report was saved, with the path in quotes.
    EXPECT_TRUE(result.stdErr.contains(QStringLiteral("崩溃报告已保存到 \"") + report + u'"'));
}

TEST(CrashNotice, NextStartLearnsWhereTheReportIsOnce)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("Quillmark.rpt"));
    CrashInChild([] { std::abort(); }, report, dir.filePath(QStringLiteral("data")),
                 dir.filePath(QStringLiteral("stderr.txt")));

    // The environment is saved and put back at the end, because every test here shares one
    // process.
    const QByteArray saved = qgetenv("QMK_DATA_DIR");
    qputenv("QMK_DATA_DIR", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    // The child's abort left a note in the data folder naming the report; taking it returns the
    // path once, and the second call finds nothing.
    EXPECT_EQ(TakeLastCrashReport(), report);
    EXPECT_EQ(TakeLastCrashReport(), QString()) << "shown once";
    // A note whose report has gone since points nowhere.
    QFile note(CrashNoticePath());
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    // A note in the same path-plus-newline form, naming a report that does not exist.
    note.write(QFile::encodeName(dir.filePath(QStringLiteral("gone.rpt"))) + "\n");
    note.close();
    EXPECT_EQ(TakeLastCrashReport(), QString());
    // Taking such a note still deletes it.
    EXPECT_FALSE(QFile::exists(CrashNoticePath()));
    if (saved.isNull())
        qunsetenv("QMK_DATA_DIR");
    else
        qputenv("QMK_DATA_DIR", saved);
}

// Each crash case becomes its own test, named after the case.
INSTANTIATE_TEST_SUITE_P(Crashes, CrashReport, ::testing::ValuesIn(kCrashCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fresh account has no data folder yet, not even the folders above it.
TEST(CrashReportFallback, PerUserFolderWhenTheProgramFolderRefuses)
{
    QTemporaryDir dir;
    // None of the folders on this path exist yet, and neither does the folder named missing in the
    // report path, so the report must land here.
    const QString data = dir.filePath(QStringLiteral("home/.local/share/Quillmark"));
    const ChildResult result = CrashInChild(kCrashCases[2].crash, dir.filePath(QStringLiteral("missing/Quillmark.rpt")),
                                            data, dir.filePath(QStringLiteral("stderr.txt")));
    EXPECT_EQ(result.signal, SIGABRT);
    const QString report = data + QStringLiteral("/Quillmark.rpt");
    EXPECT_TRUE(ReadFileText(report).contains(QStringLiteral("SIGABRT")));
    // Every folder the handler made along the way, from the top of the new path down, must be
    // owner-only, mode 0700.
    for (const char* folder : {"home", "home/.local", "home/.local/share", "home/.local/share/Quillmark"}) {
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QString::fromLatin1(folder))).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    // The note for the next start holds the report's path followed by a newline.
    EXPECT_EQ(ReadFileText(data + QStringLiteral("/last_crash")), report + u'\n');
}

// Another user's links where the report and its temporary file would go: they are refused or passed
// by, and what they point to stays as it was.
TEST(CrashReportFallback, PlantedLinksAreNotFollowed)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    // lchown to another owner needs root, so other users skip the rest; the victim file has been
    // made by this point.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's links need root to be made";
    // A link sits at each name the report, its temporary file and the note would take; all point
    // to the victim, and each is owned by another user.
    for (const char* name : {"Quillmark.rpt", "Quillmark.rpt.part", "last_crash"}) {
        const QString link = data + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::link(victim, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    }

    const ChildResult result = CrashInChild(kCrashCases[2].crash, dir.filePath(QStringLiteral("missing/Quillmark.rpt")),
                                            data, dir.filePath(QStringLiteral("stderr.txt")));
    EXPECT_EQ(result.signal, SIGABRT);
    // The victim keeps its content, the link is neither followed nor replaced, and standard error
    // says the report could not be saved.
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Quillmark.rpt")).isSymLink());
    EXPECT_TRUE(result.stdErr.contains(QStringLiteral("无法保存崩溃报告。"))) << result.stdErr.toStdString();
}

TEST(CrashReportFallback, NoFolderTakesTheReport)
{
    QTemporaryDir dir;
    // A data "folder" under a plain file takes nothing, even for root.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The report's folder a does not exist and the data folder lies under a plain file, so both
    // places fail and only the error message is left.
    const ChildResult result =
        CrashInChild(kCrashCases[2].crash, dir.filePath(QStringLiteral("a/Quillmark.rpt")),
                     notAFolder + QStringLiteral("/data"), dir.filePath(QStringLiteral("stderr.txt")));
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_TRUE(result.stdErr.contains(QStringLiteral("无法保存崩溃报告。"))) << result.stdErr.toStdString();
}

TEST(CrashHandler, RestoredHandlerWritesNothing)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("Quillmark.rpt"));
    const ChildResult result = CrashInChild(
        [] {
            // Once the handler is restored, the abort takes the default path and leaves no report.
            RestoreCrashHandler();
            std::abort();
        },
        report, dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("stderr.txt")));
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_FALSE(QFile::exists(report));
}

}  // namespace
