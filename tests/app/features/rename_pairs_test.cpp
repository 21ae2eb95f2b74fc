/*
 * Tests reading rename pairs files, the CUTF16File line reader and the import flow. In kCases each
 * entry gives a file's raw bytes and the map of old name to new name expected back; an empty map
 * means the read must fail with "does not contain valid lines". Old names come back lower-cased,
 * while new names keep their case. The import tests drive ImportRenamePairs through
 * FakePairsWindow, which records each step as text. Its WaitForPairsFile either runs the read at
 * once or gives up without running it.
 */
#include "app/core/code_page.h"
#include "app/pairs/rename_pairs_file.h"
#include "app/pairs/rename_pairs_import.h"
#include "app/pairs/rename_pairs_window.h"
#include "app/pairs/utf16_line_reader.h"
#include "app/settings/preference_set.h"
#include "hostile_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Writes a byte order mark, then each 16-bit unit as two bytes in the chosen order; for example
// 'A' (0x0041) becomes 41 00 little-endian and 00 41 big-endian.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

struct PairsCase {
    const char* name;
    QByteArray bytes;
    // The default false means the file holds plain names; WindowsFullPath and NativeFullPath set
    // it to true.
    std::map<QString, QString> pairs;  // empty: the file holds no valid line
    bool fullPath = false;
};

// Lets gtest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const PairsCase& c)
{
    return out << c.name;
}

// Rules shown by the cases: a bar on the first line makes bar the separator, otherwise a comma is
// used. Fields past the second are ignored, and quotes and spaces are trimmed. A later line with
// the same lower-cased old name replaces an earlier one. Text with a byte order mark or valid
// throughout as UTF-8 is read as UTF-8, and any invalid byte makes the whole file read as
// eight-bit.
const PairsCase kCases[] = {
    {"Utf16LittleEndianCrLf",
     Utf16("Old.TXT|new.txt\r\nb.jpg|B.JPG\r\n", false),
     {{"old.txt", "new.txt"}, {"b.jpg", "B.JPG"}}},
    {"Utf16LittleEndianLf", Utf16("Old.TXT|new.txt\nb.jpg|B.JPG", false), {{"old.txt", "new.txt"}, {"b.jpg", "B.JPG"}}},
    {"Utf16BigEndianCrOnly",
     Utf16("Old.TXT|new.txt\rb.jpg|B.JPG\r", true),
     {{"old.txt", "new.txt"}, {"b.jpg", "B.JPG"}}},
    {"Utf16ZeroUnitsDropped", Utf16(QString::fromUtf16(u"a\0.txt|b.txt", 12), false), {{"a.txt", "b.txt"}}},
    {"Utf16OddLastByte", Utf16("a|b\n", false) + "x", {{"a", "b"}}},
    {"CommaChosenOnFirstLine", "a.txt,b.txt\nc.txt|d.txt\ne.txt,f.txt\n", {{"a.txt", "b.txt"}, {"e.txt", "f.txt"}}},
    {"BarWinsOverComma", "x|y,z\n", {{"x", "y,z"}}},
    {"ThirdFieldIgnored", "a|b|c\r\n", {{"a", "b"}}},
    {"QuotesAndBlanksCleaned", "\"My File.txt\" | \"New.txt\"\n", {{"my file.txt", "New.txt"}}},
    {"LaterLineWins", "A.txt|first\na.TXT|second\n", {{"a.txt", "second"}}},
    {"BlankAndHalfLinesSkipped", "   \n\n|x\ny|\nonly\nk|v\n", {{"k", "v"}}},
    {"Utf8MarkLineAloneChoosesBar", "\xEF\xBB\xBF\na,b\nc|d\n", {{"c", "d"}}},
    {"Utf8MarkDroppedOnlyOnce",
     "\xEF\xBB\xBF"
     "a,b\n",
     {{"a", "b"}}},
    {"EightBitIsLatin1", "caf\xE9|Caf\xC9\n", {{QString::fromUtf16(u"caf\u00E9"), QString::fromUtf16(u"Caf\u00C9")}}},
    {"ValidUtf8WithoutMark",
     "café.jpg|Café 2.jpg\n图片.png|照片.png\n",
     {{"café.jpg", "Café 2.jpg"}, {"图片.png", "照片.png"}}},
    {"Utf8WithMarkAndCrLf",
     "\xEF\xBB\xBF"
     "café.jpg,CAFÉ.jpg\r\n",
     {{"café.jpg", "CAFÉ.jpg"}}},
    {"MarkedUtf8KeepsUndecodableBytesVisible",
     "\xEF\xBB\xBF"
     "caf\xE9|x\n",
     {{QString::fromUtf16(u"caf\uFFFD"), "x"}}},
    {"OneInvalidByteMakesTheWholeFileEightBit",
     "café|a\nb|\xE9\n",
     {{QString::fromUtf16(u"caf\u00E3\u00A9"), "a"}, {"b", QString::fromUtf16(u"\u00E9")}}},
    // Written by Windows in the users' code page: no mark, not UTF-8.
    {"ChineseNamesInCodePage936",
     EncodeCodePage(QStringLiteral("旧名字.txt|新名字.txt\r\n图片 1.jpg|照片 1.jpg\r\n"), CodePage::SimplifiedChinese),
     {{"旧名字.txt", "新名字.txt"}, {"图片 1.jpg", "照片 1.jpg"}}},
    {"WindowsFullPath", "C:\\Data\\A.txt|B.txt\n", {{"c:\\data\\a.txt", "B.txt"}}, true},
    {"NativeFullPath", "/home/u/A.txt|B.txt\nx|y\n", {{"/home/u/a.txt", "B.txt"}, {"x", "y"}}, true},
    {"OneByteFile", "x", {}},
    {"EmptyFile", "", {}},
    {"OnlyEmptyLines", "\n\r\n\n", {}},
    {"OneFieldPerLine", "a\nb\n\"\" | \"  \"\n", {}},
};

class RenamePairsFileTest : public ::testing::TestWithParam<PairsCase> {
protected:
    QTemporaryDir m_dir;
};

}  // namespace

TEST_P(RenamePairsFileTest, ReadsPairs)
{
    const PairsCase& c = GetParam();
    const QString path = m_dir.path() + "/pairs.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();

    ImportedRenamePairs pairs;
    // The stale entry must be gone after the read, so a read replaces the pairs rather than adding
    // to them.
    pairs.newNames.insert("stale", "gone");
    QString error;
    const bool ok = ReadRenamePairsFile(path, pairs, error);
    // A read succeeds exactly when at least one valid pair was found.
    EXPECT_EQ(ok, !c.pairs.empty());
    EXPECT_EQ(pairs.fullPath, c.fullPath);
    // Copies the pairs into a std::map so they can be compared with the expected map in one check.
    std::map<QString, QString> read(pairs.newNames.keyValueBegin(), pairs.newNames.keyValueEnd());
    EXPECT_EQ(read, c.pairs);
    if (!ok) {
        EXPECT_EQ(error, "File " + path + " does not contain valid lines.");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RenamePairsFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CUTF16File, LineEndsAcrossReadBlocks)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/long.txt";
    // Line ends land on every offset around the 4,096-byte block edge.
    QString text;
    // Line lengths vary with i % 7 and the number's digits, and LF and CRLF alternate, so line
    // ends fall on every offset around the 4,096-byte block edge.
    for (int i = 0; i < 3000; ++i)
        text += QString(i % 7, u'x') + QString::number(i) + (i % 2 ? "\r\n" : "\n");
    for (const bool utf16 : {false, true}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The same text is written as one byte per character and as UTF-16, where each character
        // takes two bytes and a CRLF can be split between blocks.
        file.write(utf16 ? Utf16(text, false) : text.toLatin1());
        file.close();
        CUTF16File reader;
        ASSERT_TRUE(reader.Open(path));
        QString line;
        int count = 0;
        while (reader.ReadString(line)) {
            // Each line must come back without its line end.
            ASSERT_EQ(line, QString(count % 7, u'x') + QString::number(count)) << utf16;
            ++count;
        }
        EXPECT_EQ(count, 3000);
    }
}

namespace {

class FakePairsWindow : public RenamePairsWindow {
public:
    std::optional<QString> ChooseRenamePairsFile(const QString& initialFile) override
    {
        calls.append("choose " + initialFile);
        // An empty optional stands for a cancelled file dialog.
        return chosen;
    }
    void SetStatusText(const QString& text) override { calls.append("status " + text); }
    void ShowError(const QString& message) override { calls.append("error " + message); }
    void UpdatePairsImportedLabel() override { calls.append("label"); }
    void PreviewInSteps(const QString& statusAtEnd) override { calls.append("preview " + statusAtEnd); }
    void DisposePairsAside(ImportedRenamePairs pairs) override
    {
        // Records how many pairs were handed over to be disposed of.
        calls.append(QStringLiteral("dispose %1").arg(pairs.newNames.size()));
    }
    // A share that stopped, whose wait the person gave up: the read does not run.
    bool WaitForPairsFile(const std::function<void()>& step) override
    {
        calls.append("wait");
        if (gaveUp)
            return false;
        // The read runs inside the wait, before it returns.
        step();
        return true;
    }

    std::optional<QString> chosen;
    bool gaveUp = false;
    QStringList calls;
};

}  // namespace

TEST(ImportRenamePairs, ImportsRefreshesAndReports)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/pairs.csv";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a,b\nc,d\n");
    file.close();

    FakePairsWindow window;
    PreferenceSet preferences;
    preferences.renamePairsPath = "/old/pairs.txt";
    ImportedRenamePairs pairs;
    window.chosen = path;
    ImportRenamePairs(window, preferences, pairs);
    EXPECT_EQ(preferences.renamePairsPath, path);
    // The dialog opens on the stored path. The old pairs, none here, are disposed of and the label
    // is updated before the wait. A second label update follows the read, and the status at the
    // end reports the 2 pairs.
    EXPECT_EQ(window.calls,
              QStringList({"choose /old/pairs.txt", "status 导入成双从 pairs.csv", "dispose 0", "label", "wait",
                           "label", "preview 导入 2 Pair(s).  请根据导入的列表选择要重命名的项目。",
                           "status 导入 2 Pair(s).  请根据导入的列表选择要重命名的项目。"}));

    // Cancel keeps what was imported.
    window.chosen.reset();
    // Cancelling the dialog leaves both the pairs and the stored path untouched.
    ImportRenamePairs(window, preferences, pairs);
    EXPECT_EQ(pairs.newNames.size(), 2);

    // A read given up while its share did not answer takes the old pairs and their names off, and says so.
    window.chosen = path;
    window.gaveUp = true;
    window.calls.clear();
    ImportRenamePairs(window, preferences, pairs);
    EXPECT_TRUE(pairs.newNames.isEmpty());
    // The two old pairs are disposed of before the wait, so giving up leaves no pairs. The preview
    // runs with an empty status before the error is shown.
    EXPECT_EQ(window.calls, QStringList({"choose " + path, "status 导入成双从 pairs.csv", "dispose 2", "label", "wait",
                                         "preview ", "error File " + path + " could not be opened. (无响应)"}));
}

TEST(ImportRenamePairs, UnreadableFileEmptiesThePairsAndSaysWhy)
{
    FakePairsWindow window;
    PreferenceSet preferences;
    ImportedRenamePairs pairs;
    pairs.newNames.insert("x", "y");
    pairs.fullPath = true;
    window.chosen = QStringLiteral("/nonexistent/pairs.txt");
    ImportRenamePairs(window, preferences, pairs);
    // A failed read also clears fullPath.
    EXPECT_TRUE(pairs.newNames.isEmpty());
    EXPECT_FALSE(pairs.fullPath);
    // The chosen path is remembered even though the file could not be read.
    EXPECT_EQ(preferences.renamePairsPath, QStringLiteral("/nonexistent/pairs.txt"));
    // The preview is computed again, so no new name of the old pairs stays on screen.
    EXPECT_EQ(window.calls,
              QStringList({"choose ", "status 导入成双从 pairs.txt", "dispose 1", "label", "wait", "preview ",
                           "error File /nonexistent/pairs.txt could not be opened. The system cannot find the file "
                           "specified."}));
}

namespace {

class HostilePairsFile : public ::testing::TestWithParam<HostileFileCase> { };

TEST_P(HostilePairsFile, RefusedWithAReason)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/pairs.txt";
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, path));
    ImportedRenamePairs pairs;
    // The old pair must be gone after the refusal.
    pairs.newNames.insert("x", "y");
    QString error;
    EXPECT_FALSE(ReadRenamePairsFile(path, pairs, error));
    EXPECT_TRUE(pairs.newNames.isEmpty());
    EXPECT_EQ(error, "File " + path + " could not be opened. It is not a regular file.");
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePairsFile, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(RenamePairsFile, OversizedFileIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/pairs.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the reader's limit, so the file is refused before any of it is read.
    ASSERT_TRUE(file.resize(CUTF16File::kMaxFileSize + 1));
    file.close();
    ImportedRenamePairs pairs;
    QString error;
    EXPECT_FALSE(ReadRenamePairsFile(path, pairs, error));
    EXPECT_EQ(error, "File " + path + " could not be opened. It is larger than 16 MB.");
}
