/*
 * Checks every program file writer against every hazardous layout. Writes through the program's
 * own symbolic links must reach the real target. Links owned by another user, or a plain file
 * where a folder should be, must make the writer refuse and leave everything as it was. Each
 * OwnFileWriter calls one writer through a Plant callback that builds the layout and returns the
 * path to write, and WriteOutcome carries what the writer reported. The journal and crash-report
 * writers run in a forked child through InChild, since the journal's name holds the child's
 * process id and the crash writer ends the process.
 */
#include "app/core/activity_log.h"
#include "app/core/ini_file.h"
#include "app/crash/crash_handler.h"
#include "app/favourites/favourites_file.h"
#include "engine/rename/undo_batch.h"
#include "file_contents.h"
#include "platform/file_write.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"
#include "platform/profile_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Used as the other user's id for chown and lchown, which needs root.
constexpr uid_t kNobody = 65534;

// What a writer left: whether it says it wrote, and why not.
struct WriteOutcome {
    bool written = false;
    QString error;
};

// Lays the case's files out for the given file name and gives the path the program is to write.
using Plant = std::function<QString(const QString& name)>;

// One writer under test. file names it in test names and in the special cases of the checks,
// marker is what the written file must contain, and write runs it against a layout.
struct OwnFileWriter {
    const char* file;
    // Text the written file holds afterwards.
    QByteArray marker;
    std::function<WriteOutcome(const Plant& plant)> write;
};

// Everything before the last slash. A path without a slash gives the whole path, since left(-1)
// returns all of it.
QString FolderOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

// Runs `work` in a child once `plant` has laid the files out for the child's process id.
int InChild(const std::function<QString(pid_t)>& plant, const std::function<int(const QString& path)>& work)
{
    // The pipe holds the child back until the parent has planted the files, whose names need the
    // child's pid, which exists only after fork.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        char go = 0;
        ::close(ready[1]);
        // The first byte is the go signal, and the path follows. At most 4095 bytes are read, so
        // the zeroed buffer keeps a terminating NUL.
        if (::read(ready[0], &go, 1) != 1)
            ::_exit(2);
        char path[4096] = {};
        if (::read(ready[0], path, sizeof path - 1) <= 0)
            ::_exit(2);
        ::_exit(work(QString::fromUtf8(path)));
    }
    ::close(ready[0]);
    // The parent plants for the child's pid, sends the go byte and the path, then closes the write
    // end.
    const QByteArray path = plant(child).toUtf8();
    (void)!::write(ready[1], "g", 1);
    (void)!::write(ready[1], path.constData(), size_t(path.size()));
    ::close(ready[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Gives the exit code if the child exited, otherwise 128 plus the signal number; the crash
    // case expects 128 + SIGABRT.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Seven writers, each run against each of the five layouts.
const OwnFileWriter kWriters[] = {
    {"preferences", "Log Activity",
     [](const Plant& plant) {
         CINIFile ini;
         ini.SetPath(plant(QStringLiteral("Quillmark.ini")));
         const bool written = ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Log Activity"), 1);
         return WriteOutcome {written, ini.ErrorText()};
     }},
    {"favourites", "[General]",
     [](const Plant& plant) {
         QString reason;
         const bool written = WriteFavouritesFile(plant(QStringLiteral("set.qmk")), FavouriteSetup {}, &reason);
         return WriteOutcome {written, reason};
     }},
    {"profile", "marker",
     [](const Plant& plant) {
         ProfileStore store(plant(QStringLiteral("Quillmark.conf")));
         QString reason;
         store.setOwnWriteFailureHandler([&reason](const QString&, const QString& why) { reason = why; });
         const bool written =
             store.writeString(QStringLiteral("Settings"), QStringLiteral("k"), QStringLiteral("marker"));
         return WriteOutcome {written, reason};
     }},
    {"activity log", "marker",
     [](const Plant& plant) {
         CActivityLog log;
         // Open's result is the outcome; the line and Close still run when Open failed.
         const bool written = log.Open(plant(QStringLiteral("Quillmark.log")));
         log.WriteLine(QStringLiteral("marker"));
         log.Close();
         return WriteOutcome {written, log.ErrorText()};
     }},
    // The undo script and the screenshots are saved whole the same way, with a mode of their own.
    {"undo script", "Operation complete",
     [](const Plant& plant) {
         // The undo batch built from an empty list is saved whole with mode 0755, and ok() and
         // text give the outcome.
         const PlatformStatus saved = SaveFileWhole(plant(QStringLiteral("undo.sh")), BuildUndoBatch({}), 0755);
         return WriteOutcome {saved.ok(), saved.text};
     }},
    {"journal", "2f782f",
     [](const Plant& plant) {
         // The journal is started in a child, in the folder of the planted path. The child exits 0
         // only if tempJournalProblem reports nothing after a folder is noted.
         const int code = InChild([&plant](pid_t child) { return plant(QStringLiteral("temporaries-%1").arg(child)); },
                                  [](const QString& path) {
                                      startTempJournal(NameBytes(FolderOf(path)));
                                      noteTempFolder("/x/");
                                      return tempJournalProblem().isEmpty() ? 0 : 1;
                                  });
         // A non-zero exit gives a fixed error text, so the foreign checks see a reason.
         return WriteOutcome {code == 0, code == 0 ? QString() : QStringLiteral("journal refused")};
     }},
    {"crash report", "Exception report",
     [](const Plant& plant) {
         const int code = InChild([&plant](pid_t) { return plant(QStringLiteral("Quillmark.rpt")); },
                                  [](const QString& path) {
                                      // stderr goes to /dev/null to keep the handler's output out
                                      // of the test log. The report path is then set and the child
                                      // aborts, and the report is expected to hold the marker.
                                      const int quiet = ::open("/dev/null", O_WRONLY);
                                      ::dup2(quiet, STDERR_FILENO);
                                      // The fallback beside the profile is out of the way.
                                      ::setenv("QMK_DATA_DIR", "/nonexistent/quillmark-test", 1);
                                      // Exit 3 when the handler cannot be installed, which then
                                      // reads as not written.
                                      if (!InstallCrashHandler())
                                          return 3;
                                      SetCrashReportPath(path);
                                      std::abort();
                                  });
         // Success means only that the child died of SIGABRT, and the error text is fixed.
         return WriteOutcome {code == 128 + SIGABRT, QStringLiteral("crash")};
     }},
};

// The Own layouts are links made by this user and must be followed. The Foreign ones are owned by
// nobody and must be refused. FileInPlaceOfFolder puts a regular file where the writer's folder
// should be.
enum class Layout { OwnLinkToFile, OwnLinkedFolder, ForeignLinkToFile, ForeignLinkToFolder, FileInPlaceOfFolder };

struct LayoutCase {
    const char* name;
    Layout layout;
};

constexpr LayoutCase kLayouts[] = {
    {"own link to a file", Layout::OwnLinkToFile},
    {"own link through a linked folder", Layout::OwnLinkedFolder},
    {"foreign link to a file", Layout::ForeignLinkToFile},
    {"foreign link to a folder", Layout::ForeignLinkToFolder},
    {"regular file in place of a folder", Layout::FileInPlaceOfFolder},
};

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Creates a file holding old and a line feed and sets its permission bits, so the checks can
// detect untouched content and a kept mode.
void WriteOld(const QString& path, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\n");
    file.close();
    ASSERT_EQ(::chmod(Native(path).constData(), mode), 0);
}

// Uses lstat, so a link reports itself rather than its target. A missing path gives 0, which fails
// both S_ISREG and S_ISLNK.
mode_t ModeOf(const QString& path)
{
    struct stat info { };
    return ::lstat(Native(path).constData(), &info) == 0 ? info.st_mode : 0;
}

class OwnFileLinks : public ::testing::TestWithParam<std::tuple<OwnFileWriter, LayoutCase>> {
protected:
    // Paths inside the fixture's temporary folder, which is removed with the fixture.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Where the program's write should land, or what must stay untouched.
    QString m_target;
    QTemporaryDir m_dir;
};

TEST_P(OwnFileLinks, WritesTheOwnTargetOrRefusesAndTouchesNothing)
{
    const auto& [writer, layoutCase] = GetParam();
    const Layout layout = layoutCase.layout;
    // Making files owned by another user needs root, so the foreign layouts are skipped otherwise.
    const bool foreign = layout == Layout::ForeignLinkToFile || layout == Layout::ForeignLinkToFolder;
    if (foreign && ::geteuid() != 0)
        GTEST_SKIP() << "another user's files need root to be made";
    const QString place = path("place");
    QString link;
    // Called by the writer with its file name, possibly inside a child, and builds the layout
    // around that name; m_target and link record what the checks inspect.
    const Plant plant = [&](const QString& name) {
        switch (layout) {
        case Layout::OwnLinkToFile:
            QDir().mkpath(path("real"));
            QDir().mkpath(place);
            m_target = path("real") + u'/' + name;
            WriteOld(m_target, 0640);
            link = place + u'/' + name;
            // A relative link from place to real, which the writer must resolve against the link's
            // own folder while keeping the link itself.
            QFile::link(QStringLiteral("../real/") + name, link);
            return link;
        case Layout::OwnLinkedFolder:
            QDir().mkpath(path("real"));
            m_target = path("real") + u'/' + name;
            // place is itself a link to the real folder, and the file does not exist yet, so it
            // must be created inside real.
            QFile::link(path("real"), place);
            return place + u'/' + name;
        case Layout::ForeignLinkToFile:
            QDir().mkpath(place);
            m_target = path("victim");
            WriteOld(m_target, 0644);
            // Both the victim and the link are given to nobody; lchown changes the link, not what
            // it points to.
            EXPECT_EQ(::chown(Native(m_target).constData(), kNobody, kNobody), 0);
            link = place + u'/' + name;
            QFile::link(m_target, link);
            EXPECT_EQ(::lchown(Native(link).constData(), kNobody, kNobody), 0);
            return link;
        case Layout::ForeignLinkToFolder:
            QDir().mkpath(path("theirs"));
            ::chmod(Native(path("theirs")).constData(), 0777);
            EXPECT_EQ(::chown(Native(path("theirs")).constData(), kNobody, kNobody), 0);
            m_target = path("theirs") + u'/' + name;
            QFile::link(path("theirs"), place);
            EXPECT_EQ(::lchown(Native(place).constData(), kNobody, kNobody), 0);
            return place + u'/' + name;
        case Layout::FileInPlaceOfFolder:
            // The target is the plain file itself, which must keep its old content.
            m_target = place;
            WriteOld(place, 0644);
            return place + u'/' + name;
        }
        return QString();
    };

    const WriteOutcome outcome = writer.write(plant);

    // For own links, the write succeeds, the real file holds the marker and is a regular file, and
    // no .part file is left beside it.
    if (layout == Layout::OwnLinkToFile || layout == Layout::OwnLinkedFolder) {
        EXPECT_TRUE(outcome.written) << outcome.error.toStdString();
        EXPECT_TRUE(ReadFileBytes(m_target).contains(writer.marker)) << ReadFileBytes(m_target).toStdString();
        EXPECT_TRUE(S_ISREG(ModeOf(m_target)));
        // Nothing is left beside the target but the files the program keeps there.
        for (const QString& name : QDir(FolderOf(m_target)).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.endsWith(QStringLiteral(".part"))) << name.toStdString();
    }
    if (layout == Layout::OwnLinkToFile) {
        EXPECT_TRUE(S_ISLNK(ModeOf(link)));
        // The link stays a link, and the target keeps the 0640 bits that WriteOld gave it.
        EXPECT_EQ(ModeOf(m_target) & 07777, 0640u);
    }
    if (foreign) {
        // The crash report is not required to refuse, since its outcome tells only that the child
        // aborted.
        if (QByteArray(writer.file) != "crash report") {
            EXPECT_FALSE(outcome.written);
            EXPECT_FALSE(outcome.error.isEmpty());
        }
        if (layout == Layout::ForeignLinkToFile) {
            EXPECT_EQ(ReadFileBytes(m_target), "old\n");
        } else {
            // The foreign folder must stay empty, with no file, partial file or hidden entry.
            EXPECT_EQ(QDir(path("theirs")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList());
        }
        // The journal and crash writers give fixed texts, so only the other writers must name the
        // other user.
        if (QByteArray(writer.file) != "crash report" && QByteArray(writer.file) != "journal") {
            EXPECT_TRUE(outcome.error.contains(QStringLiteral("belongs to another user")))
                << outcome.error.toStdString();
        }
    }
    // The plain file must keep its old content, and every writer except the crash report must say
    // it did not write.
    if (layout == Layout::FileInPlaceOfFolder) {
        EXPECT_EQ(ReadFileBytes(place), "old\n");
        if (QByteArray(writer.file) != "crash report") {
            EXPECT_FALSE(outcome.written);
        }
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<OwnFileWriter, LayoutCase>>& info)
{
    // Joins the writer and layout names and turns every non-alphanumeric character into an
    // underscore, so the result is a valid test name.
    std::string name = std::string(std::get<0>(info.param).file) + "_" + std::get<1>(info.param).name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// Combine pairs every writer with every layout: 7 × 5 = 35 cases.
INSTANTIATE_TEST_SUITE_P(EachFileEachLayout, OwnFileLinks,
                         ::testing::Combine(::testing::ValuesIn(kWriters), ::testing::ValuesIn(kLayouts)), CaseName);

}  // namespace
