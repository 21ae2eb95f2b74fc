/*
 * Tests CINIFile, which reads and writes sectioned key=value settings files, and
 * GuessTextCodePage, which picks the code page a text file is read in. Each fixture test gets a
 * new temporary folder and a CINIFile whose path points at a file there, which does not exist
 * until a test writes it. Tests seed exact bytes with writeAll, call the Get, Write and DeleteKey
 * methods, and compare results and whole-file bytes through ReadFileBytes. Batched cases wrap
 * writes in BeginUpdate and EndUpdate, and a file is saved only at EndUpdate. Hostile-file cases
 * run once per entry of kHostileFiles, and one case forks a child under an address-space limit.
 */
#include "app/core/code_page.h"
#include "app/core/ini_file.h"
#include "app/core/text_encoding_guess.h"
#include "file_contents.h"
#include "held_own_file_steps.h"
#include "hostile_files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opening with WriteOnly truncates the file, so it ends up holding exactly these bytes, with no
// mark or final newline added. Open and write results are not checked, so a seed that did not land
// shows up only in a later expectation.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Emits the FF FE mark, then each UTF-16 code unit low byte first: '[' (0x005B) becomes 5B 00, so
// a three-character string becomes 2 + 6 bytes.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

}  // namespace

// dir is declared before path, so the temporary folder exists when path's initializer calls
// dir.filePath; swapping the two members would build the path from an unconstructed folder.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ini.SetPath(path); }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Quillmark.ini"));
    CINIFile ini;
};

// A present key whose text does not parse reads as 0, not as the default, while a missing key or
// section gives the default back. Leading spaces and a sign are accepted, digits stop at the first
// non-digit, and overflow clamps to the int range. The quoted "5" reads as 5 because quotes are
// stripped before conversion.
TEST_F(IniFileTest, IntegersReadAsTheRuntimeConvertsThem)
{
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"\"5\"", 5},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"- 3", 0},
        {"0x10", 0},
    };
    // Keys are k0, k1, … by table position, so a failing expectation prints the stored text of its
    // row.
    QByteArray file = "[S]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "k" + QByteArray::number(int(i)) + "=" + cases[i].stored + "\n";
    writeAll(path, file);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.GetInt("S", "k" + QString::number(i), 777), cases[i].expected) << cases[i].stored;
    EXPECT_EQ(ini.GetInt("S", "missing", 777), 777);
    EXPECT_EQ(ini.GetInt("Missing", "k0", -1), -1);
}

TEST_F(IniFileTest, WrittenValuesReadBack)
{
    const QString long1200(1200, u'x');
    const QString quoted = QStringLiteral("a \"quoted\" word");
    const QString regex = QStringLiteral("^(\\d+)\\s*=\\s*\"(.*)\"$");
    // The file does not exist yet; the first write creates it.
    ASSERT_TRUE(ini.WriteInt("General", "Count", -5));
    ASSERT_TRUE(ini.WriteUInt64("General", "Big", 5'000'000'000ULL));
    ASSERT_TRUE(ini.WriteUInt64("General", "Max", 18446744073709551615ULL));
    ASSERT_TRUE(ini.WriteString("Text", "Long", long1200));
    ASSERT_TRUE(ini.WriteString("Text", "Quoted", quoted));
    ASSERT_TRUE(ini.WriteString("Text", "Blanks", QStringLiteral("  padded  ")));
    ASSERT_TRUE(ini.WriteString("Text", "Regex", regex));
    ASSERT_TRUE(ini.WriteString("Text", "Chinese", QStringLiteral("重命名 文件")));
    ASSERT_TRUE(ini.WriteString("Text", "Empty", QString()));

    // A second instance has no state from the writes, so each value below is proven through the
    // bytes on disk. Section and key names also match regardless of case.
    CINIFile again;
    again.SetPath(path);
    EXPECT_EQ(again.GetInt("general", "COUNT", 0), -5);
    EXPECT_EQ(again.GetUInt64("General", "Big", 0), 5'000'000'000ULL);
    EXPECT_EQ(again.GetUInt64("General", "Max", 0), 18446744073709551615ULL);
    EXPECT_EQ(again.GetString("Text", "Long", {}), long1200);
    EXPECT_EQ(again.GetString("Text", "Quoted", {}), quoted);
    EXPECT_EQ(again.GetString("Text", "Blanks", {}), QStringLiteral("  padded  "));
    EXPECT_EQ(again.GetString("Text", "Regex", {}), regex);
    EXPECT_EQ(again.GetString("TEXT", "chinese", {}), QStringLiteral("重命名 文件"));
    // A stored empty value is a present key, so the empty string wins over the given default.
    EXPECT_EQ(again.GetString("Text", "Empty", QStringLiteral("default")), QString());
    EXPECT_EQ(again.GetStringOrEmpty("Text", "Missing"), QString());
    // A file the program creates is marked as UTF-8, before the first section where Windows ignores it.
    EXPECT_TRUE(ReadFileBytes(path).startsWith("\xEF\xBB\xBF\n[General]\nCount=-5\nBig=5000000000\nMax=1"));
}

// Reads keep only the first key and the first section that match without regard to case. Spaces
// around names and values are trimmed, and one enclosing pair of quotes is removed. Lines before
// any section cannot be reached, not even with an empty section name, and ';' lines are not keys.
TEST_F(IniFileTest, StoredFilesFollowTheProfileRules)
{
    writeAll(path, "; written by hand\r\n"
                   "orphan=before any section\r\n"
                   "[ Favourites ]\r\n"
                   "  Name  =  \"  spaced  \"  \r\n"
                   "name=second duplicate\r\n"
                   "Quote=\"He said \"hi\"\"\r\n"
                   "Bare=  plain text  \r\n"
                   "no equals sign here\r\n"
                   ";Key=commented\r\n"
                   "\r\n"
                   "[favourites]\r\n"
                   "Hidden=in the duplicate section\r\n"
                   "[Other]\r\n"
                   "x=1");
    EXPECT_EQ(ini.GetString("Favourites", "name", {}), QStringLiteral("  spaced  "));
    // Only the outer quotes go, so the inner pair survives in the result.
    EXPECT_EQ(ini.GetString("Favourites", "Quote", {}), QStringLiteral("He said \"hi\""));
    EXPECT_EQ(ini.GetString("Favourites", "Bare", {}), QStringLiteral("plain text"));
    EXPECT_EQ(ini.GetString("Favourites", "Hidden", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.GetString("Favourites", ";Key", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.GetString("", "orphan", QStringLiteral("d")), QStringLiteral("d"));

    // A replaced value keeps the key's spelling from the file ("Name", not "NAME"), drops the old
    // padding, and writes numbers unquoted. A new key goes after the last non-blank line of the
    // first matching section, before its blank line. A new section goes at the end. CRLF line ends
    // are kept, and no newline is added after the last line. DeleteKey reports success when the
    // key or section is absent.
    ASSERT_TRUE(ini.WriteInt("FAVOURITES", "Added", 1));
    ASSERT_TRUE(ini.WriteInt("Favourites", "NAME", 2));
    ASSERT_TRUE(ini.WriteInt("New", "k", 3));
    ASSERT_TRUE(ini.DeleteKey("Other", "x"));
    ASSERT_TRUE(ini.DeleteKey("Other", "not there"));
    ASSERT_TRUE(ini.DeleteKey("Not there", "x"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("; written by hand\r\n"
                                              "orphan=before any section\r\n"
                                              "[ Favourites ]\r\n"
                                              "Name=2\r\n"
                                              "name=second duplicate\r\n"
                                              "Quote=\"He said \"hi\"\"\r\n"
                                              "Bare=  plain text  \r\n"
                                              "no equals sign here\r\n"
                                              ";Key=commented\r\n"
                                              "Added=1\r\n"
                                              "\r\n"
                                              "[favourites]\r\n"
                                              "Hidden=in the duplicate section\r\n"
                                              "[Other]\r\n"
                                              "[New]\r\n"
                                              "k=3"));
}

// Stripping needs the first and last non-blank characters to be the same quote character. '' reads
// as an empty string, not the default, and a lone, open or mismatched quote is kept.
TEST_F(IniFileTest, OneEnclosingPairOfTheSameQuoteIsStripped)
{
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {"'single'", "single"},
        {"\"double\"", "double"},
        {"  ' padded '  ", " padded "},
        {"'it's'", "it's"},
        {"\"'both'\"", "'both'"},
        {"''", ""},
        {"'mixed\"", "'mixed\""},
        {"'", "'"},
        {"'open", "'open"},
        {"close'", "close'"},
    };
    QByteArray file = "[S]\nn='42'\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        file += "k" + QByteArray::number(qulonglong(i)) + '=' + cases[i].stored + '\n';
    writeAll(path, file);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.GetString("S", "k" + QString::number(i), QStringLiteral("default")),
                  QString::fromLatin1(cases[i].read))
            << cases[i].stored;
    // GetInt sees the same stripping, so '42' converts to 42.
    EXPECT_EQ(ini.GetInt("S", "n", 0), 42);
    // What the program writes reads back as written, quotes of either kind included.
    ASSERT_TRUE(ini.WriteString("S", "k", QStringLiteral("'kept'")));
    EXPECT_EQ(ini.GetString("S", "k", {}), QStringLiteral("'kept'"));
}

TEST_F(IniFileTest, LineBreaksInValuesCannotForgeKeys)
{
    // Each CR and each LF in the value becomes a space: "a\r\n[S]\nInjected=1" is stored on one
    // line as "a", two spaces, "[S]", a space, "Injected=1", so no new section or key appears.
    ASSERT_TRUE(ini.WriteString("S", "Text", QStringLiteral("a\r\n[S]\nInjected=1")));
    EXPECT_EQ(ini.GetString("S", "Injected", QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ini.GetString("S", "Text", {}), QStringLiteral("a  [S] Injected=1"));
}

TEST_F(IniFileTest, EncodingsAreReadAndKept)
{
    // The file keeps its encoding on write: UTF-16LE with its mark comes back as UTF-16LE, and the
    // new line uses the file's CRLF.
    writeAll(path, utf16le(QStringLiteral("[Preferences]\r\nName=\"文件\"\r\n")));
    EXPECT_EQ(ini.GetString("Preferences", "Name", {}), QStringLiteral("文件"));
    ASSERT_TRUE(ini.WriteString("Preferences", "Other", QStringLiteral("新")));
    EXPECT_EQ(ReadFileBytes(path), utf16le(QStringLiteral("[Preferences]\r\nName=\"文件\"\r\nOther=\"新\"\r\n")));

    // Code page 936: "中文" is D6 D0 CE C4.
    writeAll(path, "[Preferences]\r\nName=\"\xD6\xD0\xCE\xC4\"\r\n");
    EXPECT_EQ(ini.GetString("Preferences", "Name", {}), QStringLiteral("中文"));
    ASSERT_TRUE(ini.WriteString("Preferences", "Other", QStringLiteral("文")));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[Preferences]\r\nName=\"\xD6\xD0\xCE\xC4\"\r\nOther=\"\xCE\xC4\"\r\n"));
    // A character the page lacks turns the file into UTF-16 rather than losing it.
    ASSERT_TRUE(ini.WriteString("Preferences", "Other", QStringLiteral("한")));
    EXPECT_EQ(ReadFileBytes(path), utf16le(QStringLiteral("[Preferences]\r\nName=\"中文\"\r\nOther=\"한\"\r\n")));

    // Bytes that fit no Chinese character: the Western page; bytes that fit neither come back as they were.
    writeAll(path, "[S]\r\nk=\"caf\xE9\"\r\n");
    EXPECT_EQ(ini.GetString("S", "k", {}), QStringLiteral("café"));
    // A written value goes out in the file's Western page: é stays as E9 and the new € is stored
    // as 0x80.
    ASSERT_TRUE(ini.WriteString("S", "n", QStringLiteral("€")));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\r\nk=\"caf\xE9\"\r\nn=\"\x80\"\r\n"));
    // A write into a file whose bytes fit no page keeps the other lines' bytes as they were, uses
    // LF like the file, and adds no mark.
    writeAll(path, "[S]\nk=a\x81\n");
    ASSERT_TRUE(ini.WriteInt("S", "n", 1));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\nk=a\x81\nn=1\n"));

    // A UTF-8 mark is kept on rewrite, and the value reads as UTF-8.
    writeAll(path, "\xEF\xBB\xBF[S]\nk=\"\xC3\xA9\"\n");
    EXPECT_EQ(ini.GetString("S", "k", {}), QStringLiteral("é"));
    ASSERT_TRUE(ini.WriteInt("S", "n", 1));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("\xEF\xBB\xBF[S]\nk=\"\xC3\xA9\"\nn=1\n"));
}

TEST_F(IniFileTest, EmptyPathAndFailedWrites)
{
    // Without SetPath, reads return defaults and writes report failure.
    CINIFile none;
    EXPECT_EQ(none.GetInt("S", "k", 9), 9);
    EXPECT_EQ(none.GetString("S", "k", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(none.WriteInt("S", "k", 1));

    CINIFile blocked;
    blocked.SetPath(dir.filePath(QStringLiteral("missing folder/x.ini")));
    EXPECT_FALSE(blocked.WriteString("S", "k", QStringLiteral("v")));
    EXPECT_EQ(blocked.GetString("S", "k", QStringLiteral("d")), QStringLiteral("d"));
    // The WriteInt result inside a batch is ignored; the failed save is reported by EndUpdate.
    blocked.BeginUpdate();
    blocked.WriteInt("S", "k", 1);
    EXPECT_FALSE(blocked.EndUpdate());
}

TEST_F(IniFileTest, BatchedWritesSaveOnce)
{
    writeAll(path, "[S]\nkeep=1\n");
    // Inside a batch, reads from the same instance see pending writes while the file stays as it
    // was until EndUpdate.
    ini.BeginUpdate();
    for (int i = 0; i < 300; ++i)
        ini.WriteInt("S", "k" + QString::number(i), i);
    EXPECT_EQ(ini.GetInt("S", "k299", -1), 299);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\nkeep=1\n"));
    ASSERT_TRUE(ini.EndUpdate());
    // A new instance confirms the one save kept the seeded key beside the 300 new ones.
    CINIFile again;
    again.SetPath(path);
    EXPECT_EQ(again.GetInt("S", "k299", -1), 299);
    EXPECT_EQ(again.GetInt("S", "keep", -1), 1);
}

TEST_F(IniFileTest, ChangesByOthersAreSeen)
{
    writeAll(path, "[S]\nk=1\n");
    EXPECT_EQ(ini.GetInt("S", "k", 0), 1);
    CINIFile other;
    other.SetPath(path);
    ASSERT_TRUE(other.WriteInt("S", "k", 2));
    // The second read sees the other instance's write, so reads do not rely on what was read
    // earlier.
    EXPECT_EQ(ini.GetInt("S", "k", 0), 2);

    // An update starts from the file as others left it, and keeps what they wrote.
    ASSERT_TRUE(other.WriteInt("S", "theirs", 3));
    ini.BeginUpdate();
    ini.WriteInt("S", "mine", 4);
    ASSERT_TRUE(ini.EndUpdate());
    // The order on disk shows the batch started from the file as others left it: theirs precedes
    // mine.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\nk=2\ntheirs=3\nmine=4\n"));
}

TEST_F(IniFileTest, HostileFilesDoNotBreakReading)
{
    // Built with explicit lengths (sizeof minus the terminator) so the embedded zero bytes stay
    // in; a plain char pointer would cut them off. The cases are a mark with an odd byte count,
    // bracket and equals noise, binary bytes before a section, and one 100000-byte line of '['.
    const char oddUtf16[] = "\xFF\xFE[\x00[";
    const char brackets[] = "[[[[[\n]]]]]=\n===\n[\n=x\n";
    const char binary[] = "\x00\x01\x02\xFF\xFE\xFD[S]\nk=1";
    const QByteArray cases[] = {
        QByteArray(oddUtf16, sizeof oddUtf16 - 1),
        QByteArray(brackets, sizeof brackets - 1),
        QByteArray(binary, sizeof binary - 1),
        QByteArray(100000, '['),
    };
    // For each malformed file, a missing key reads as its default and a write still succeeds and
    // reads back.
    for (const QByteArray& bytes : cases) {
        writeAll(path, bytes);
        EXPECT_EQ(ini.GetInt("S", "missing", 3), 3);
        EXPECT_TRUE(ini.WriteInt("T", "k", 4));
        EXPECT_EQ(ini.GetInt("T", "k", 0), 4);
    }
    // Millions of lines are not a settings file: read as nothing, never overwritten.
    const QByteArray flood = "[S]\nk=1\n" + QByteArray(1'100'000, '\n');
    // Beyond some line count the file counts as unreadable: the key that is present reads as its
    // default, the write is refused, and the bytes stay untouched.
    writeAll(path, flood);
    EXPECT_EQ(ini.GetInt("S", "k", 3), 3);
    EXPECT_FALSE(ini.WriteInt("S", "k", 2));
    EXPECT_EQ(ReadFileBytes(path), flood);
}

namespace {

// The address space this process has mapped, from /proc/self/status ("VmSize:  123456 kB").
qint64 mappedBytes()
{
    // Returns -1 where the status file cannot be opened or has no VmSize line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

}  // namespace

// Under `ulimit -v` a settings read may cost memory by the file's size, not by the largest file it accepts:
// a child limited to what it has mapped plus 32 MiB reads an 18-byte file.
TEST_F(IniFileTest, SmallFileReadsUnderAnAddressSpaceLimit)
{
    writeAll(path, "[Main]\nCount=4170\n");
    const qint64 mapped = mappedBytes();
    ASSERT_GT(mapped, 0);
    // The limit is set only in a forked child so the test process keeps its own address space; the
    // child leaves through _exit so none of the copied test-framework or Qt teardown runs in it.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Soft and hard limits are both the mapped size plus 32 << 20 = 33,554,432 bytes.
        const rlimit limit {static_cast<rlim_t>(mapped + (32 << 20)), static_cast<rlim_t>(mapped + (32 << 20))};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        CINIFile reader;
        reader.SetPath(path);
        ::_exit(reader.GetInt("Main", "Count", 0) == 4170 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A signal here, such as an abort from a failed allocation, means the read needed more than
    // the limit allowed.
    ASSERT_FALSE(WIFSIGNALED(status)) << "the reading child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong value read, 2: no limit set";
}

namespace {

// Builds input bytes in CodePage::SimplifiedChinese so the cases can be written as source text.
QByteArray gbk(const QString& text)
{
    return EncodeCodePage(text, CodePage::SimplifiedChinese);
}

}  // namespace

// Most rows hold bytes that decode under more than one page; the expected page is the reading that
// gives plausible text. ASCII alone gives Utf8, and 28591 is the result when no other page fits.
TEST(GuessTextCodePage, ReadingThatReadsLikeText)
{
    const struct {
        const char* name;
        QByteArray bytes;
        unsigned expected;
    } cases[] = {
        {"plain ASCII", "[S]\nk=v\n", CodePage::Utf8},
        {"936 that is valid UTF-8", gbk(QStringLiteral("Path=\"D:\\图片\"")), CodePage::SimplifiedChinese},
        {"936 that is not", gbk(QStringLiteral("Name=\"中文\"")), CodePage::SimplifiedChinese},
        {"936 of a longer path", gbk(QStringLiteral("p=\"D:\\我的文档\\重命名.qmk\"")), CodePage::SimplifiedChinese},
        {"UTF-8 Chinese that is valid 936", QStringLiteral("p=\"图片\"").toUtf8(), CodePage::Utf8},
        {"UTF-8 accented letter that is valid 936", QStringLiteral("p=\"C:\\Josée\"").toUtf8(), CodePage::Utf8},
        {"UTF-8 Cyrillic that is valid 936", QStringLiteral("p=\"привет мир\"").toUtf8(), CodePage::Utf8},
        {"1252 that is valid 936",
         "p=\"C:\\Jos\xE9"
         "e\"",
         1252},
        {"1252 German that is valid 936",
         "p=\"Gr\xF6\xDF"
         "e\"",
         1252},
        {"no page fits but Latin-1", "k=a\x81", 28591},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuessTextCodePage(c.bytes), c.expected) << c.name;
}

// Each row: a file as another program left it, one write of ours, what a reader then sees and what the
// file holds. Untouched lines come back byte for byte.
TEST_F(IniFileTest, ForeignFilesKeepWhatTheProgramDidNotChange)
{
    // key is given as UTF-8 so a row can name a key through a replacement character; readKey is
    // read back through a fresh instance.
    const struct {
        const char* name;
        QByteArray before;
        const char* key;  // written with WriteInt(.., 2) in section S
        const char* readKey;
        QString readValue;
        QByteArray after;
    } cases[] = {
        {"1252 value beside an unrelated write",
         "[S]\r\nPath=\"C:\\Jos\xE9"
         "e\"\r\nk=\"Caf\xE9\"\r\n",
         "k", "Path", QStringLiteral("C:\\Josée"),
         "[S]\r\nPath=\"C:\\Jos\xE9"
         "e\"\r\nk=2\r\n"},
        {"936 path valid as UTF-8", "[S]\r\nPath=\"D:\\\xCD\xBC\xC6\xAC\"\r\n", "k", "Path", QStringLiteral("D:\\图片"),
         "[S]\r\nPath=\"D:\\\xCD\xBC\xC6\xAC\"\r\nk=2\r\n"},
        {"UTF-8 with a mark and bytes that do not decode", "\xEF\xBB\xBF[S]\nbad=\"a\xFFz\"\nk=1\n", "k", "bad",
         QStringLiteral("a\uFFFDz"), "\xEF\xBB\xBF[S]\nbad=\"a\xFFz\"\nk=2\n"},
        {"key whose name does not decode", "\xEF\xBB\xBF[S]\nk\xFF=1\n", "k\uFFFD", "k", QString(),
         "\xEF\xBB\xBF[S]\nk\xFF=2\n"},
        {"CR line ends", "[S]\rk=1\rj=3\r", "k", "j", "3", "[S]\rk=2\rj=3\r"},
        {"mixed line ends", "[S]\r\nj=3\nk=1\r[T]\n", "k", "j", "3", "[S]\r\nj=3\nk=2\r[T]\n"},
        {"new key after CR line ends", "[S]\rj=3\r", "k", "j", "3", "[S]\rj=3\rk=2\r"},
        {"zero bytes before the first section", QByteArray("\0\0junk\0\n[S]\nk=1\n", 15), "k", "k", "2",
         QByteArray("\0\0junk\0\n[S]\nk=2\n", 15)},
        {"UTF-16 big-endian with CR line ends", QByteArray("\xFE\xFF\0[\0S\0]\0\r\0k\0=\0001\0\r", 18), "k", "k", "2",
         QByteArray("\xFE\xFF\0[\0S\0]\0\r\0k\0=\0002\0\r", 18)},
    };
    // Each row gets its own file named after the row, with new writer and reader instances, so no
    // row sees another's state and the read goes through disk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + ".ini");
        writeAll(file, c.before);
        CINIFile writer;
        writer.SetPath(file);
        ASSERT_TRUE(writer.WriteInt("S", QString::fromUtf8(c.key), 2));
        EXPECT_EQ(ReadFileBytes(file), c.after);
        CINIFile reader;
        reader.SetPath(file);
        EXPECT_EQ(reader.GetString("S", c.readKey, {}), c.readValue);
    }
}

TEST_F(IniFileTest, EncodingDecidedOnceForTheFile)
{
    // Valid in 936 once the 1252 value that is not goes: the file stays 1252 for this process.
    writeAll(path, "[S]\r\nPath=\"C:\\Jos\xE9"
                   "e\"\r\nk=\"\xE9\"\r\n");
    // The first read settles the page as 1252 for this instance.
    EXPECT_EQ(ini.GetString("S", "Path", {}), QStringLiteral("C:\\Josée"));
    ASSERT_TRUE(ini.DeleteKey("S", "k"));
    // After the delete the bytes would fit 936, but the page chosen at the first read still
    // applies, so é is written as E9.
    ASSERT_TRUE(ini.WriteString("S", "New", QStringLiteral("é")));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\r\nPath=\"C:\\Jos\xE9"
                                              "e\"\r\nNew=\"\xE9\"\r\n"));
    CINIFile later;
    later.SetPath(path);
    // A fresh instance guesses again and still reads 1252, matching the "1252 that is valid 936"
    // row of the guess table.
    EXPECT_EQ(later.GetString("S", "Path", {}), QStringLiteral("C:\\Josée"));
}

TEST_F(IniFileTest, FilesWithoutWritePermissionAreNotWritten)
{
    // Root passes every permission check: the write bits themselves decide.
    const QByteArray before = "[S]\nk=1\n";
    writeAll(path, before);
    // The read-only mode makes both the direct write and the batch fail, while reads still work.
    // Afterwards the bytes are unchanged and the mode is still 0444.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_FALSE(ini.WriteInt("S", "k", 2));
    ini.BeginUpdate();
    ini.WriteInt("S", "k", 3);
    EXPECT_FALSE(ini.EndUpdate());
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(ini.GetInt("S", "k", 0), 1);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_F(IniFileTest, ManyRemovalsThenWritesKeepOrderAndDuplicates)
{
    writeAll(path, "[S]\nk=first\nK=second\nx=1\n\n[T]\n");
    // The 500 adds and removes run in one batch and leave no trace in the saved file.
    ini.BeginUpdate();
    for (int i = 0; i < 500; ++i)
        ini.WriteInt("S", "Pair " + QString::number(i), i);
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(ini.DeleteKey("S", "Pair " + QString::number(i)));
    EXPECT_EQ(ini.GetString("S", "k", {}), QStringLiteral("first"));
    // Deleting "k" removes only the first matching line, so the duplicate "K=second" becomes the
    // one read.
    ASSERT_TRUE(ini.DeleteKey("S", "k"));
    EXPECT_EQ(ini.GetString("S", "k", {}), QStringLiteral("second")) << "the next duplicate shows";
    ini.WriteInt("S", "y", 2);
    ASSERT_TRUE(ini.EndUpdate());
    // y goes after x and before the blank line ending section S.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[S]\nK=second\nx=1\ny=2\n\n[T]\n"));
}

namespace {

// Each kHostileFiles entry names a kind that PlantHostileFile puts at the path; every kind expects
// the same error text, so each planted thing is something other than a regular file.
class IniHostileFile : public ::testing::TestWithParam<HostileFileCase> { };

TEST_P(IniHostileFile, RefusedWithItsReasonAndNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillmark.ini"));
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, path));
    CINIFile ini;
    ini.SetPath(path);
    // Refusal is reported before any value is asked for, through IsReadable and ErrorText.
    EXPECT_FALSE(ini.IsReadable());
    EXPECT_EQ(ini.ErrorText(), QStringLiteral("It is not a regular file."));
    EXPECT_EQ(ini.GetInt("S", "k", 3), 3);
    EXPECT_FALSE(ini.WriteInt("S", "k", 2));
    EXPECT_FALSE(QFileInfo(path).isFile()) << "what could not be read is not replaced";
    // Refused at the first read, which IsRefusedSinceFirstRead records.
    EXPECT_TRUE(ini.IsRefusedSinceFirstRead());
}

// A file put in place after the first read is not replaced by an update that the first read began.
TEST_P(IniHostileFile, PlantedAfterTheFirstReadIsNeverReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillmark.ini"));
    CINIFile ini;
    ini.SetPath(path);
    // The first read finds no file at all, so this instance begins with nothing refused.
    EXPECT_EQ(ini.GetInt("S", "k", 3), 3);
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, path));
    ini.BeginUpdate();
    ini.WriteInt("S", "k", 2);
    // The save at EndUpdate looks at the path again and fails rather than replacing what was
    // planted since.
    EXPECT_FALSE(ini.EndUpdate());
    EXPECT_FALSE(QFileInfo(path).isFile()) << "what could not be read is not replaced";
    EXPECT_FALSE(ini.IsRefusedSinceFirstRead()) << "the first read found no file";
}

// Names each instance after its case so failures say which kind broke.
INSTANTIATE_TEST_SUITE_P(Files, IniHostileFile, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(IniFileTest, OversizedFileIsRefusedWithItsReason)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize makes a file of 65 << 20 = 68,157,440 bytes without writing data, one MiB over the 64
    // MB limit named in the error text.
    ASSERT_TRUE(file.resize(qint64(65) << 20));
    file.close();
    EXPECT_EQ(ini.GetInt("S", "k", 3), 3);
    EXPECT_FALSE(ini.WriteInt("S", "k", 2));
    EXPECT_EQ(ini.ErrorText(), QStringLiteral("It is larger than 64 MB."));
    // The unchanged size shows the refused write neither truncated nor replaced the file.
    EXPECT_EQ(QFileInfo(path).size(), qint64(65) << 20);
}

// The program's own file while its share does not answer: reads give what was read and written, and the next
// save that reaches the file writes it whole. One never read gives the defaults and says why.
TEST_F(IniFileTest, OwnFileThatDoesNotAnswerKeepsItsWritesForTheNextSave)
{
    const QString section = QStringLiteral("Tip");
    // Written before SetOwnFile, so the file holds a=1 ahead of the held scope.
    ASSERT_TRUE(ini.WriteInt(section, QStringLiteral("a"), 1));
    ini.SetOwnFile(true);
    CINIFile unread;
    unread.SetPath(path);
    unread.SetOwnFile(true);
    {
        // While share lives, ini answers from what it has already read and written, and its write
        // reports success.
        HeldOwnFileSteps share;
        EXPECT_EQ(ini.GetInt(section, QStringLiteral("a"), 0), 1);
        EXPECT_TRUE(ini.WriteInt(section, QStringLiteral("b"), 2));
        EXPECT_EQ(ini.GetInt(section, QStringLiteral("b"), 0), 2);
        // unread has never read the file, so it returns the default and gives a reason in
        // ErrorText.
        EXPECT_EQ(unread.GetInt(section, QStringLiteral("a"), 7), 7);
        EXPECT_EQ(unread.ErrorText(), QStringLiteral("(无响应)"));
        share.Answer();
    }
    // Once out of the scope, this save writes the file whole, so b, kept only in memory during the
    // scope, reaches disk beside a and c.
    EXPECT_TRUE(ini.WriteInt(section, QStringLiteral("c"), 3));
    // A fresh instance checks all three keys on disk.
    CINIFile disk;
    disk.SetPath(path);
    for (const auto& [key, value] : {std::pair {"a", 1}, std::pair {"b", 2}, std::pair {"c", 3}})
        EXPECT_EQ(disk.GetInt(section, QString::fromLatin1(key), 0), value) << key;
}
