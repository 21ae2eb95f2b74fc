/*
 * Tests ProfileStore, a file of nested sections holding named values that later stores on the same
 * path read back. Section names are separated by backslashes, and value names may hold slashes,
 * backslashes and percent signs. QSettings in IniFormat acts as an independent reader and writer,
 * so the file layout must match it in both directions. Other tests cover stores sharing one file,
 * the mode of a new file, refused links and non-regular files, and write failures reported with a
 * reason through a handler. They also cover changes made while the file does not answer, which
 * stay readable and are written by the next save.
 */
#include "platform/profile_store.h"

#include "file_contents.h"
#include "held_own_file_steps.h"
#include "hostile_files.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

class ProfileStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The fixture never makes the folder in this path, so a store that writes must create it. The
    // one test that writes the file by hand makes the folder first.
    QString path() const { return dir.filePath(QStringLiteral("Korvath Software/Quillmark.conf")); }
};

TEST_F(ProfileStoreTest, ValuesSurviveReopening)
{
    {
        // This store is gone at the closing brace, so the reads below come from a fresh store on
        // the file.
        ProfileStore store(path());
        EXPECT_TRUE(store.writeString(QStringLiteral("Settings"), QStringLiteral("last_path_selected"),
                                      QStringLiteral("/home/ann/Bilder, 2024")));
        // A value beyond 32 bits, under a name with a non-ASCII character and a space.
        EXPECT_TRUE(store.writeInteger(QStringLiteral("Main Window"), QStringLiteral("列 3"), 5000000000LL));
        EXPECT_TRUE(store.writeBinary(QStringLiteral("Main Window"), QStringLiteral("WindowPlacement"),
                                      QByteArray("\0\1\2\xff", 4)));
        // An empty section name puts the value at the top level, which the check against Settings
        // below keeps apart from named sections.
        EXPECT_TRUE(store.writeString({}, QStringLiteral("rename_sleep_test"), QStringLiteral("1")));
    }
    ProfileStore store(path());
    EXPECT_EQ(store.string(QStringLiteral("Settings"), QStringLiteral("last_path_selected")),
              QStringLiteral("/home/ann/Bilder, 2024"));
    EXPECT_EQ(store.integer(QStringLiteral("Main Window"), QStringLiteral("列 3"), 0), 5000000000LL);
    // readBinary gives an optional, dereferenced here because the value was written above.
    EXPECT_EQ(*store.readBinary(QStringLiteral("Main Window"), QStringLiteral("WindowPlacement")),
              QByteArray("\0\1\2\xff", 4));
    EXPECT_TRUE(store.hasValue({}, QStringLiteral("rename_sleep_test")));
    EXPECT_FALSE(store.hasValue(QStringLiteral("Settings"), QStringLiteral("rename_sleep_test")));
    EXPECT_FALSE(store.readString(QStringLiteral("Settings"), QStringLiteral("missing")).has_value());
    // A stored text that is not a number gives back the default, 7 here.
    EXPECT_EQ(store.integer(QStringLiteral("Settings"), QStringLiteral("last_path_selected"), 7), 7);
}

TEST_F(ProfileStoreTest, KeyPathsAndOddValueNames)
{
    ProfileStore store(path());
    // Backslashes separate nested section names, as the subSections and hasSection checks below
    // rely on.
    const QString key = QStringLiteral("Software\\Classes\\CLSID\\{1234}");
    // An empty name, both slash kinds and percent signs must each survive as keys and read back
    // unchanged.
    const QStringList names = {QString(), QStringLiteral("a/b"), QStringLiteral("c\\d"), QStringLiteral("100%"),
                               QStringLiteral("%")};
    for (const QString& name : names)
        ASSERT_TRUE(store.writeString(key, name, QStringLiteral("v:") + name));
    ProfileStore reopened(path());
    for (const QString& name : names)
        EXPECT_EQ(reopened.string(key, name), QStringLiteral("v:") + name) << name.toStdString();
    // Each of the five names stays a distinct value, with none merged or lost by escaping.
    EXPECT_EQ(reopened.valueNames(key).size(), names.size());
    // Only the direct child of the given section is listed, not CLSID's own subsection.
    EXPECT_EQ(reopened.subSections(QStringLiteral("Software\\Classes")), QStringList {QStringLiteral("CLSID")});
    EXPECT_TRUE(reopened.hasSection(QStringLiteral("Software\\Classes")));
}

TEST_F(ProfileStoreTest, HandEditedValuesWithCommas)
{
    QDir().mkpath(dir.filePath(QStringLiteral("Korvath Software")));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section header is percent-encoded. One value holds bare commas, and a quoted one holds a
    // comma and a space. Both must read as one whole string, not as a list.
    file.write("[Main%20Window]\nwidths=10,20,30\nquoted=\"a, b\"\n");
    file.close();
    ProfileStore store(path());
    EXPECT_EQ(store.string(QStringLiteral("Main Window"), QStringLiteral("widths")), QStringLiteral("10,20,30"));
    EXPECT_EQ(store.string(QStringLiteral("Main Window"), QStringLiteral("quoted")), QStringLiteral("a, b"));
    // A value written with a comma must read back the same after reopening.
    ASSERT_TRUE(store.writeString(QStringLiteral("Main Window"), QStringLiteral("widths"), QStringLiteral("1,2")));
    EXPECT_EQ(ProfileStore(path()).string(QStringLiteral("Main Window"), QStringLiteral("widths")),
              QStringLiteral("1,2"));
}

TEST_F(ProfileStoreTest, RemovingValuesAndSections)
{
    ProfileStore store(path());
    store.writeString(QStringLiteral("A\\B"), QStringLiteral("x"), QStringLiteral("1"));
    store.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    store.writeString(QStringLiteral("C"), QStringLiteral("z"), QStringLiteral("3"));
    // Removing a name that does not exist still counts as success.
    EXPECT_TRUE(store.removeValue(QStringLiteral("A"), QStringLiteral("missing")));
    EXPECT_TRUE(store.removeValue(QStringLiteral("A"), QStringLiteral("y")));
    // A stays a section after its own value is removed, because A\B still lies under it.
    EXPECT_TRUE(store.hasSection(QStringLiteral("A")));
    // Removing A takes its subsection A\B with it, while the unrelated section C keeps its value.
    EXPECT_TRUE(store.removeSection(QStringLiteral("A")));
    ProfileStore reopened(path());
    EXPECT_FALSE(reopened.hasSection(QStringLiteral("A")));
    EXPECT_FALSE(reopened.hasValue(QStringLiteral("A\\B"), QStringLiteral("x")));
    EXPECT_TRUE(reopened.hasValue(QStringLiteral("C"), QStringLiteral("z")));
}

TEST_F(ProfileStoreTest, UnwritableFileReportsFailure)
{
    // A file where the folder should be stops even root.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's folder would have to sit where a plain file already is, so the write must fail.
    ProfileStore store(dir.filePath(QStringLiteral("blocker/store.conf")));
    EXPECT_FALSE(store.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
}

// QSettings wrote the files of earlier versions and is the independent reader of the layout:
// each value goes through the store one way and QSettings the other, byte for byte.
TEST_F(ProfileStoreTest, FilesReadAndWrittenAsQSettingsDoes)
{
    // Every byte value from 0 to 255, so the escaping of each one in binary values is covered.
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += char(b);
    // Texts chosen for what an INI file must escape or quote: empty text, outer blanks,
    // separators, quotes and backslashes, a leading at sign and an at-sign form, control
    // characters, a zero character and characters beyond ASCII.
    const QStringList texts = {QString(),
                               QStringLiteral("plain"),
                               QStringLiteral("  blanks around  "),
                               QStringLiteral("a, b; c = d"),
                               QStringLiteral("\"quoted\" and \\back\\slashes\\"),
                               QStringLiteral("@starts with an at"),
                               QStringLiteral("@ByteArray(not bytes)"),
                               QStringLiteral("tab\tline\nreturn\r bell\a"),
                               QString(QChar(0)) + QStringLiteral("1f after a zero"),
                               QStringLiteral("\x01"
                                              "a control then hex"),
                               QStringLiteral("重命名 Größe 😀"),
                               QStringLiteral("/home/ann/Bilder, 2024")};
    const QString section = QStringLiteral("Software\\Odd Key Name\\列");
    // Each value name holds a slash, a backslash and a percent sign. QSettings names the same key
    // with these percent-encoded, as the lookups below spell out.
    const auto name = [](qsizetype i) { return QStringLiteral("v%1 é/\\%").arg(i); };
    {
        ProfileStore store(path());
        for (qsizetype i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(store.writeString(section, name(i), texts[i]));
        ASSERT_TRUE(store.writeBinary({}, QStringLiteral("bytes"), allBytes));
        ASSERT_TRUE(store.writeInteger(QStringLiteral("General"), QStringLiteral("n"), -42));
    }
    {
        QSettings oracle(path(), QSettings::IniFormat);
        ASSERT_EQ(oracle.status(), QSettings::NoError);
        // QSettings separates groups with forward slashes where the store uses backslashes.
        oracle.beginGroup(QStringLiteral("Software/Odd Key Name/列"));
        for (qsizetype i = 0; i < texts.size(); ++i)
            EXPECT_EQ(oracle.value(QStringLiteral("v%1 é%2F%5C%25").arg(i)).toString(), texts[i]) << i;
        oracle.endGroup();
        EXPECT_EQ(oracle.value(QStringLiteral("bytes")).toByteArray(), allBytes);
        // The integer is read back by QSettings as the plain text -42.
        EXPECT_EQ(oracle.value(QStringLiteral("General/n")).toString(), QStringLiteral("-42"));
    }
    // The file is removed so that the second half reads only what QSettings wrote.
    ASSERT_TRUE(QFile::remove(path()));
    {
        QSettings oracle(path(), QSettings::IniFormat);
        oracle.beginGroup(QStringLiteral("Software/Odd Key Name/列"));
        for (qsizetype i = 0; i < texts.size(); ++i)
            oracle.setValue(QStringLiteral("v%1 é%2F%5C%25").arg(i), texts[i]);
        oracle.endGroup();
        oracle.setValue(QStringLiteral("bytes"), allBytes);
        oracle.setValue(QStringLiteral("General/n"), -42);
    }
    ProfileStore store(path());
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.readString(section, name(i)), texts[i]) << i;
    EXPECT_EQ(store.readBinary({}, QStringLiteral("bytes")), allBytes);
    EXPECT_EQ(store.readInteger(QStringLiteral("General"), QStringLiteral("n")), -42);
    // Only the direct child is listed, as in the earlier section test.
    EXPECT_EQ(store.subSections(QStringLiteral("Software")), QStringList {QStringLiteral("Odd Key Name")});
}

// As QSettings did for the stores of one process, and now across processes too.
TEST_F(ProfileStoreTest, StoresOnOneFileSeeAndKeepEachOthersValues)
{
    // Both stores name the same file, and each write must keep the values the other one wrote.
    ProfileStore first(path());
    ProfileStore second(path());
    ASSERT_TRUE(first.writeString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_TRUE(second.writeString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("2")));
    // The first store sees the second one's value without being reopened.
    EXPECT_EQ(first.string(QStringLiteral("S"), QStringLiteral("b")), QStringLiteral("2"));
    // Even a write that changes nothing must not drop b from the file, as the reopened store
    // shows.
    ASSERT_TRUE(first.removeValue(QStringLiteral("S"), QStringLiteral("missing")));
    ProfileStore reopened(path());
    EXPECT_EQ(reopened.valueNames(QStringLiteral("S")), (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
    // Several values in one save: the other store's value stays, a value of the batch replaces its old one.
    ASSERT_TRUE(second.writeIntegers(QStringLiteral("S"), {{QStringLiteral("c"), 3}, {QStringLiteral("a"), -4}}));
    EXPECT_EQ(first.integer(QStringLiteral("S"), QStringLiteral("a"), 0), -4);
    EXPECT_EQ(first.string(QStringLiteral("S"), QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(first.integer(QStringLiteral("S"), QStringLiteral("c"), 0), 3);
    // Once the file is gone, the first store must find no top-level section, so its reads follow
    // the file as it is now.
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_FALSE(first.hasSection({}));
}

TEST_F(ProfileStoreTest, ANewProfileIsPrivateAndAnotherUsersLinkAtItsNameIsRefused)
{
    {
        ProfileStore store(path());
        ASSERT_TRUE(store.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    }
    // After the first save, only the owner may read and write the file.
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    const QString target = dir.filePath(QStringLiteral("elsewhere.conf"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The target holds a value of its own, so a read through the link can be told apart.
        file.write("[S]\nk=theirs\n");
    }
    ASSERT_TRUE(QFile::remove(path()));
    // The profile's name now points at the other file.
    ASSERT_TRUE(QFile::link(target, path()));
    // Only root can give a link another owner, so the rest of the test runs only as root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link needs root to be made";
    // lchown changes the owner of the link itself, not of its target, to another user and group.
    ASSERT_EQ(::lchown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    ProfileStore store(path());
    // An empty handler keeps the refused write from being reported during the test.
    store.setOwnWriteFailureHandler([](const QString&, const QString&) {});
    // Reading through the link is allowed; only writing through it is refused.
    EXPECT_EQ(store.string(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("theirs"));
    EXPECT_FALSE(store.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("ours")));
    // The target keeps its bytes and the link stays in place, so nothing was written through the
    // link or put in its stead.
    EXPECT_EQ(ReadFileBytes(target), "[S]\nk=theirs\n");
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
}

// Runs the next test once for each entry of kHostileFiles, named after the case.
class HostileProfile : public ProfileStoreTest, public ::testing::WithParamInterface<HostileFileCase> { };

TEST_P(HostileProfile, IsRefusedAtOnceAndNeverWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    // Puts a file of the case's kind at the profile's path, after the folder is made.
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, path()));
    QStringList reported;
    // The process-wide handler is swapped for one that records each report, and the previous
    // handler is put back after the write.
    const auto previous = ProfileStore::setWriteFailureHandler(
        [&reported](const QString& file, const QString& reason) { reported << file + u'|' + reason; });
    ProfileStore store(path());
    // The problem is known as soon as the store is opened, before any write.
    EXPECT_EQ(store.readProblem(), QStringLiteral("It is not a regular file."));
    // Nothing is read from the planted file.
    EXPECT_FALSE(store.hasSection({}));
    EXPECT_FALSE(store.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    ProfileStore::setWriteFailureHandler(previous);
    // Exactly one report is made, naming the path with the same reason that readProblem gives.
    EXPECT_EQ(reported, QStringList {path() + QStringLiteral("|It is not a regular file.")});
    // The planted file is left as it was: only the link case is still a link.
    EXPECT_EQ(QFileInfo(path()).isSymLink(), GetParam().kind == HostileFile::LinkToDevZero);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileProfile, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileStoreTest, AReadOnlyFolderIsReportedWithTheReason)
{
    const QString folder = QFileInfo(path()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The outer folder stays open to others, so the unprivileged process can reach the read-only
    // one.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // The profile's folder can be listed but not written.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // Without the superuser's rights, which would ignore the folder's mode.
    const int outcome = runUnprivileged([this] {
        QString reported;
        ProfileStore::setWriteFailureHandler(
            [&reported](const QString& file, const QString& reason) { reported = file + u'|' + reason; });
        ProfileStore store(path());
        const bool refused = !store.writeInteger(QStringLiteral("S"), QStringLiteral("k"), 1);
        // The write must fail, give a reason, report the path with that same reason and leave no
        // file behind.
        return refused && !store.writeProblem().isEmpty() && reported == path() + u'|' + store.writeProblem()
                       && !QFileInfo::exists(path())
                   ? 0
                   : 1;
    });
    EXPECT_EQ(outcome, 0);
}

// Changes made while the file does not answer are read back at once, by a store opened meanwhile too, and the
// next save that reaches the file writes them all, in the order they were made, with its own.
TEST_F(ProfileStoreTest, ChangesToAFileThatDoesNotAnswerAreReadBackAndWrittenByTheNextSave)
{
    const QString section = QStringLiteral("Settings");
    ProfileStore window(path());
    // Written while the file answers, so that its removal below is a change the later save must
    // carry.
    ASSERT_TRUE(window.writeString(section, QStringLiteral("removed"), QStringLiteral("before")));
    {
        // While share is in scope the file does not answer, yet every change below must still be
        // accepted.
        HeldOwnFileSteps share;
        EXPECT_TRUE(window.writeInteger(section, QStringLiteral("a"), 1));
        // The later value of a replaces the earlier one, so 5 wins when the changes are written in
        // order.
        EXPECT_TRUE(window.writeInteger(section, QStringLiteral("a"), 5));
        EXPECT_TRUE(window.writeInteger(section, QStringLiteral("b"), 2));
        EXPECT_TRUE(window.removeValue(section, QStringLiteral("removed")));
        // Opened after the changes were made, it must still see them.
        const ProfileStore dialog(path());
        for (const ProfileStore* store : {static_cast<const ProfileStore*>(&window), &dialog}) {
            EXPECT_EQ(store->integer(section, QStringLiteral("a"), 0), 5);
            EXPECT_EQ(store->integer(section, QStringLiteral("b"), 0), 2);
            EXPECT_FALSE(store->hasValue(section, QStringLiteral("removed")));
        }
        // The save that waited ends with its own change alone.
        share.Answer();
    }
    // A store opened once the file answers again. Its save must also write the changes that
    // waited.
    ProfileStore closing(path());
    EXPECT_TRUE(closing.writeInteger(section, QStringLiteral("c"), 3));
    // QSettings reads the disk directly, so it shows what the save wrote rather than what a store
    // holds.
    const QSettings disk(path(), QSettings::IniFormat);
    EXPECT_EQ(disk.value(QStringLiteral("Settings/a")).toInt(), 5);
    EXPECT_EQ(disk.value(QStringLiteral("Settings/b")).toInt(), 2);
    EXPECT_EQ(disk.value(QStringLiteral("Settings/c")).toInt(), 3);
    // The removal made during the wait reached the file too.
    EXPECT_FALSE(disk.contains(QStringLiteral("Settings/removed")));
}
