/*
 * Checks the general helpers for search, editing, collections, numbers, locale texts, code pages,
 * GUIDs, hex dumps and log files. Most checks are table-driven cases or direct expectations. Tests
 * whose results depend on the default QLocale switch it for their scope with DefaultLocale. The
 * log-file tests write into a temporary folder and read the bytes back, and one of them plants a
 * link and a FIFO under the log's name first.
 */
#include "app/core/code_page.h"
#include "app/core/diagnostic_texts.h"
#include "app/core/general_collections.h"
#include "app/core/general_numbers.h"
#include "app/core/general_text_edits.h"
#include "app/core/general_text_search.h"
#include "app/core/guid_text.h"
#include "app/core/locale_texts.h"
#include "app/core/text_log_file.h"

#include "file_contents.h"
#include "hostile_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Sets the process-wide default locale for a scope. On leaving the scope it restores the C locale,
// not whichever locale was the default before.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST(GeneralSearch, FindWordOrText)
{
    // Fields: the text sought, the text searched, case-sensitive, whole word, the start index, and
    // the index expected, with -1 for none.
    const struct {
        const char* search;
        const char* target;
        bool cs;
        bool word;
        int start;
        int expected;
    } cases[] = {
        {"cat", "the cat sat", true, true, 0, 4},     {"cat", "concat", true, true, 0, -1},
        {"cat", "concat", true, false, 0, 3},         {"CAT", "the cat sat", false, true, 0, 4},
        {"CAT", "the cat sat", true, true, 0, -1},    {" cat ", "(cat)", true, true, 0, 1},
        {"cat", "cats, cat.", true, true, 0, 6},      {"cat", "the cat", true, true, 5, -1},
        {"longer than", "short", true, false, 0, -1}, {"", "anything", true, false, 0, -1},
        {"a\"b", "x \"a\"b\" y", true, false, 0, 3},
    };
    // A whole-word match needs a non-word character or an end on both sides. concat contains cat
    // at 3 only as plain text, and cats is skipped for the cat at 6. The spaces around " cat " are
    // not required, so (cat) matches at 1. A start of 5 misses the cat at 4, and an empty search
    // finds nothing.
    for (const auto& c : cases)
        EXPECT_EQ(FindWordOrText(QString::fromUtf8(c.search), QString::fromUtf8(c.target), c.cs, c.word, c.start),
                  c.expected)
            << c.search << " in " << c.target;
}

TEST(GeneralSearch, ReplaceCompareAndSort)
{
    QString text = QStringLiteral("cat concat Cat cat");
    // A case-insensitive whole-word replace: cat, Cat and the last cat are replaced, 3 in all, and
    // concat is left alone. The inserted text is not searched again, though it contains cat.
    EXPECT_EQ(ReplaceText(QStringLiteral("cat"), QStringLiteral("cat cat"), text, false, true), 3);
    EXPECT_EQ(text, QStringLiteral("cat cat concat cat cat cat cat"));
    QString empty;
    EXPECT_EQ(ReplaceText(QStringLiteral("x"), QStringLiteral("y"), empty, true, false), 0);
    QStringList items = {QStringLiteral("aa"), QStringLiteral("ba")};
    // The count covers every item: two matches in aa and one in ba.
    EXPECT_EQ(ReplaceTextInArray(QStringLiteral("a"), QStringLiteral("o"), items, true, false), 3);
    EXPECT_EQ(items, (QStringList {QStringLiteral("oo"), QStringLiteral("bo")}));

    // The third argument makes the search case-sensitive, so B is found at 1 only when case is
    // ignored.
    EXPECT_EQ(FindCharEx(u'B', QStringLiteral("abc"), false, 0), 1);
    EXPECT_EQ(FindCharEx(u'B', QStringLiteral("abc"), true, 0), -1);
    // Index 2 is the first l in hello.
    EXPECT_EQ(FindOneOf(QStringLiteral("hello"), QStringLiteral("LO"), false), 2);
    EXPECT_EQ(FindOneOf(QStringLiteral("hello"), QStringLiteral("LO"), true), -1);
    QString kept = QStringLiteral("a1b2c3");
    // Returns how many characters were kept, here the three digits.
    EXPECT_EQ(KeepOnlyChars(kept, QStringLiteral("0123456789")), 3);
    EXPECT_EQ(kept, QStringLiteral("123"));

    // Digit runs compare as numbers and case is ignored, so file2 sorts before file10 and File2
    // equals file2. The last argument decides whether an empty string sorts after text or before
    // it.
    EXPECT_LT(CompareLogical(QStringLiteral("file2"), QStringLiteral("file10")), 0);
    EXPECT_EQ(CompareLogical(QStringLiteral("File2"), QStringLiteral("file2")), 0);
    EXPECT_GT(CompareLogical(QString(), QStringLiteral("a"), true), 0);
    EXPECT_LT(CompareLogical(QString(), QStringLiteral("a"), false), 0);
    QStringList files = {QStringLiteral("file10"), QStringLiteral("file2"), QStringLiteral("File1")};
    SortStringArrayLogically(files);
    EXPECT_EQ(files, (QStringList {QStringLiteral("File1"), QStringLiteral("file2"), QStringLiteral("file10")}));
    // The plain sort compares character by character, so file10 comes before file2 again.
    SortStringArray(files);
    EXPECT_EQ(files, (QStringList {QStringLiteral("File1"), QStringLiteral("file10"), QStringLiteral("file2")}));
    // Without number mode the longer text wins, and texts of equal length fall back to the larger
    // one: de over ab.
    EXPECT_EQ(LongerOrLargerText(QStringLiteral("abc"), QStringLiteral("de"), false), QStringLiteral("abc"));
    EXPECT_EQ(LongerOrLargerText(QStringLiteral("ab"), QStringLiteral("de"), false), QStringLiteral("de"));
    EXPECT_EQ(LongerOrLargerText(QStringLiteral("-9"), QStringLiteral("10.5"), true), QStringLiteral("10.5"));
}

TEST(GeneralEdits, PrefixesTrimmingAndCase)
{
    // Fields: the text, the prefix, the trim flag, whether the prefix should be removed, and the
    // text left.
    const struct {
        const char* text;
        const char* prefix;
        bool trim;
        bool removed;
        const char* result;
    } prefixes[] = {
        {"  abc def", "abc", true, true, "def"},
        {"  abc def", "abc", false, true, " def"},
        {"abcdef", "abd", true, false, "abcdef"},
        {"abc", "", true, false, "abc"},
    };
    // The prefix is found past leading spaces even without trimming, but then the space after it
    // stays. An empty prefix is never removed.
    for (const auto& c : prefixes) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(RemovePrefix(text, QString::fromUtf8(c.prefix), c.trim), c.removed) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.result)) << c.text;
    }
    QString suffixed = QStringLiteral("name .bak  ");
    // The trailing spaces and the space before the suffix go too, leaving name.
    EXPECT_TRUE(RemoveSuffix(suffixed, QStringLiteral(".bak"), true));
    EXPECT_EQ(suffixed, QStringLiteral("name"));

    const struct {
        const char* text;
        const char* digits;
    } spans[] = {{"ab12c3d", "12c3"}, {"abc", ""}, {"7", "7"}};
    // TrimToDigits keeps the span from the first digit to the last, letters in between included,
    // and empties a text that has no digit.
    for (const auto& c : spans) {
        QString text = QString::fromUtf8(c.text);
        TrimToDigits(text);
        EXPECT_EQ(text, QString::fromUtf8(c.digits));
    }
    QString trimmed = QStringLiteral("--x-y--");
    TrimChar(trimmed, u'-');
    EXPECT_EQ(trimmed, QStringLiteral("x-y"));
    // Only characters from the set are cut, and only at the ends: x-y loses x and y and keeps the
    // dash.
    TrimChars(trimmed, QStringLiteral("xy"));
    EXPECT_EQ(trimmed, QStringLiteral("-"));
    QString chars = QStringLiteral("abc");
    // Deleting at 1 leaves ac, so index 2 is now past the end and the call fails.
    EXPECT_TRUE(DeleteCharAt(chars, 1));
    EXPECT_FALSE(DeleteCharAt(chars, 2));
    EXPECT_EQ(PopFirstChar(chars), u'a');
    EXPECT_EQ(PopLastChar(chars), u'c');
    // After a and c are popped, the text is empty and a null QChar comes back, as it also does for
    // a null pointer below.
    EXPECT_EQ(PopLastChar(chars), QChar());
    EXPECT_EQ(LastCharOf(u"xyz"), u'z');
    EXPECT_EQ(LastCharOf(nullptr), QChar());

    // Full case mapping turns ß into two letters, so the copy is one character longer than the
    // input.
    EXPECT_EQ(UpperCopy(QStringLiteral("straße")), QStringLiteral("STRASSE"));
    EXPECT_EQ(ToggleCase(u'a'), u'A');
    EXPECT_EQ(ToggleCase(u'1'), u'1');
    QString unmapped = QStringLiteral("x");
    EXPECT_FALSE(MapCase(unmapped, 0x400));

    QString quoted = QStringLiteral("say \"hi\"");
    Quote(quoted);
    // Inner quotes are escaped with a backslash before the whole text is wrapped in quotes, and
    // Unquote undoes both steps.
    EXPECT_EQ(quoted, QStringLiteral("\"say \\\"hi\\\"\""));
    EXPECT_TRUE(IsQuoted(quoted));
    Unquote(quoted);
    EXPECT_EQ(quoted, QStringLiteral("say \"hi\""));
    // A lone quote mark is not treated as both an opening and a closing quote.
    EXPECT_FALSE(IsQuoted(QStringLiteral("\"")));
    EXPECT_TRUE(IsNumberText(QStringLiteral("-1.5")));
    // Exponent notation is not accepted as a number.
    EXPECT_FALSE(IsNumberText(QStringLiteral("1e5")));
    EXPECT_TRUE(HasNoLetterOrDigit(QStringLiteral("-- !")));
    // The second argument chooses the set of special characters: $ counts under 1 but not under 2,
    // and ( counts under 2.
    EXPECT_TRUE(IsSpecialChar(u'$', 1));
    EXPECT_FALSE(IsSpecialChar(u'$', 2));
    EXPECT_TRUE(IsSpecialChar(u'(', 2));
    EXPECT_TRUE(IsNullOrEmpty(static_cast<const char16_t*>(nullptr)));
    EXPECT_TRUE(IsNullOrEmptyA(""));
}

TEST(GeneralCollections, ArraysAndMaps)
{
    // The flags after the list are case-sensitive and whole item. alpha matches Alpha only when
    // case is ignored, gamma is found inside item 2 when whole items are not required, and an
    // empty search finds the empty item at 1.
    QStringList items = {QStringLiteral("Alpha"), QString(), QStringLiteral("beta gamma")};
    EXPECT_EQ(FindInStringArray(QStringLiteral("alpha"), items, false, true), 0);
    EXPECT_EQ(FindInStringArray(QStringLiteral("alpha"), items, true, true), -1);
    EXPECT_EQ(FindInStringArray(QStringLiteral("gamma"), items, true, false), 2);
    EXPECT_EQ(FindInStringArray(QString(), items, true, true), 1);
    EXPECT_TRUE(HasEmptyItem(items));
    // With case ignored, ALPHA duplicates Alpha and is not added; with case counted, it is
    // appended.
    EXPECT_FALSE(AddUniqueItem(QStringLiteral("ALPHA"), items, false));
    EXPECT_TRUE(AddUniqueItem(QStringLiteral("ALPHA"), items, true));
    EXPECT_EQ(RemoveItem(QStringLiteral("ALPHA"), items, true), 1);
    EXPECT_EQ(RemoveItem(QStringLiteral("ALPHA"), items, true), -1);
    // An item of only spaces counts as empty, so RemoveEmptyItems drops it and the empty string, 2
    // in all. That leaves Alpha and beta gamma, with 5 + 10 = 15 characters.
    items << QStringLiteral("  ");
    EXPECT_EQ(RemoveEmptyItems(items), 2);
    EXPECT_EQ(TotalLength(items), 15);
    // An index past the end yields an empty string instead of failing.
    EXPECT_EQ(GetItemOrEmpty(items, 9), QString());

    DwordArray numbers = {1, 2, 3, 2};
    // The last occurrence is found, at index 3, and it is also the one removed, leaving 1, 2, 3.
    EXPECT_EQ(FindDword(numbers, 2), 3);
    EXPECT_EQ(RemoveDword(numbers, 2), 1);
    EXPECT_EQ(numbers, (DwordArray {1, 2, 3}));
    // The last flag makes order matter: the same values in another order are equal only when it is
    // false.
    EXPECT_TRUE(DwordArraysEqual(numbers, {3, 1, 2}, false));
    EXPECT_FALSE(DwordArraysEqual(numbers, {3, 1, 2}, true));
    EXPECT_TRUE(DwordArraysIntersect(numbers, {9, 3}));
    // Setting the fourth argument makes File2 and file2 differ.
    EXPECT_TRUE(StringArraysEqual({QStringLiteral("File2")}, {QStringLiteral("file2")}, true, false));
    EXPECT_FALSE(StringArraysEqual({QStringLiteral("File2")}, {QStringLiteral("file2")}, true, true));

    StringMap a = {{QStringLiteral("k"), QStringLiteral("v")}};
    StringMap b;
    CopyStringMap(a, b);
    EXPECT_TRUE(StringMapsEqual(a, b));
    // Merging adds j beside k. Keys come back in sorted order through position, j first, and the
    // third call finds none.
    MergeStringMap({{QStringLiteral("j"), QStringLiteral("w")}}, b);
    QString key;
    int position = 0;
    EXPECT_TRUE(GetNextStringMapKey(key, b, position));
    EXPECT_EQ(key, QStringLiteral("j"));
    EXPECT_TRUE(GetNextStringMapKey(key, b, position));
    EXPECT_FALSE(GetNextStringMapKey(key, b, position));

    QString shuffled = QStringLiteral("abcdefgh");
    // Only the set of characters can be checked, so sorting the shuffled text must restore the
    // original.
    ShuffleText(shuffled);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, QStringLiteral("abcdefgh"));
}

TEST(GeneralCollections, JoiningAndSplitting)
{
    // JoinStrings skips empty items, while JoinStringsWithChar with true keeps them, which gives
    // a||b.
    DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(JoinDwords({1, 22, 333}), QStringLiteral("1, 22, 333"));
    EXPECT_EQ(JoinStrings({QStringLiteral("a"), QString(), QStringLiteral("b")}), QStringLiteral("a, b"));
    EXPECT_EQ(JoinStringsWithChar({QStringLiteral("a"), QString(), QStringLiteral("b")}, u'|', true),
              QStringLiteral("a||b"));
    // Empty items are skipped in the numbered list, so y is numbered 2, and every line, the last
    // one included, ends with a newline.
    EXPECT_EQ(FormatNumberedList({QStringLiteral("x"), QString(), QStringLiteral("y")}, QStringLiteral(". "), 1, false),
              QStringLiteral("1. x\n2. y\n"));

    QStringList pieces;
    // Quoted words keep their inner space, and runs of blanks only separate words.
    EXPECT_EQ(SplitQuotedWords(QStringLiteral(" one \"two three\"  four "), pieces), 3);
    EXPECT_EQ(pieces.at(1), QStringLiteral("two three"));
    // Fields are trimmed, a comma inside quotes stays, and the empty field is dropped. pieces is
    // refilled, not appended to.
    EXPECT_EQ(SplitDelimited(QStringLiteral("a, \"b,c\" ,,d"), pieces), 3);
    EXPECT_EQ(pieces, (QStringList {QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral("d")}));
    // With empty fields kept, the empty field stays empty and the quoted empty field comes back as
    // a single space.
    EXPECT_EQ(SplitDelimited(QStringLiteral("a,,\"\""), pieces, QString(), true), 3);
    EXPECT_EQ(pieces, (QStringList {QStringLiteral("a"), QString(), QStringLiteral(" ")}));
    QList<qint64> values;
    EXPECT_EQ(SplitDelimitedNumbersWithChar(QStringLiteral("1;-2; 30"), values, u';'), 3);
    EXPECT_EQ(values, (QList<qint64> {1, -2, 30}));

    QString text = QStringLiteral(" Title \n https://x.example ");
    QString rest;
    // Splits at the first newline and trims both halves.
    EXPECT_TRUE(SplitAtChar(text, rest, u'\n', true));
    EXPECT_EQ(text, QStringLiteral("Title"));
    EXPECT_EQ(rest, QStringLiteral("https://x.example"));
    EXPECT_FALSE(SplitAtText(text, rest, QStringLiteral("::"), true));

    QString list = QStringLiteral(",,a,b");
    // The empty tokens before a are skipped, and after b the list is left empty.
    EXPECT_EQ(PopToken(list), QStringLiteral("a"));
    EXPECT_EQ(PopToken(list), QStringLiteral("b"));
    EXPECT_EQ(list, QString());
    list = QStringLiteral(",a");
    // With the third argument true, the empty first token is returned as it is.
    EXPECT_EQ(PopToken(list, QString(), true), QString());
    // An empty separator means a comma.
    EXPECT_EQ(JoinWithSeparator(QString(), {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a,b"));
    EXPECT_EQ(SplitWithSeparator(QStringLiteral("a,,b,"), QString(), pieces, true, false), 3);
    EXPECT_EQ(SplitWithSeparator(QStringLiteral("ab;;cd"), QStringLiteral(";;"), pieces, false, true), 2);
    EXPECT_EQ(pieces, (QStringList {QStringLiteral("ab"), QStringLiteral("cd")}));
}

TEST(GeneralNumbers, ConversionsAndFlags)
{
    // Under German defaults the decimal separator is a comma. StringToDouble still accepts a
    // point, skips leading spaces, stops at trailing junk, and gives 0 for empty or non-numeric
    // text.
    DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        double value;
    } doubles[] = {
        {"", 0}, {"1.5", 1.5}, {"1,5", 1.5}, {"  -2.25xyz", -2.25}, {"abc", 0},
    };
    for (const auto& c : doubles)
        EXPECT_DOUBLE_EQ(StringToDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    // The output uses the locale's decimal comma and no group separator, and a precision of -1
    // gives six decimals.
    EXPECT_EQ(DoubleToText(1234.5, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(DoubleToText(0.5, -1), QStringLiteral("0,500000"));
    EXPECT_EQ(IntToTextWithSuffix(-3, QStringLiteral(" px")), QStringLiteral("-3 px"));
    EXPECT_EQ(UIntToText(4294967295u), QStringLiteral("4294967295"));
    const struct {
        double value;
        int rounded;
    } rounds[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {1e30, 2147483647}, {-1e30, -2147483647 - 1}};
    for (const auto& c : rounds)
        EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
    quint32 flags = 0x0F;
    // Only bits in the mask 0x03 change: bit 1 is cleared and bit 0 stays set, so 0x0F becomes
    // 0x0D, and true reports that something changed.
    EXPECT_TRUE(SetFlags(flags, 0x03, 0x01));
    EXPECT_EQ(flags, 0x0Du);
    // Bit 0x04 is already set, so setting it changes nothing and returns false, while clearing it
    // returns true.
    EXPECT_FALSE(SetFlag(flags, 0x04, true));
    EXPECT_TRUE(SetFlag(flags, 0x04, false));
    // %s takes the second argument, and the folder is put in front.
    EXPECT_EQ(FormatInFolder(QStringLiteral("file_%s.txt"), QStringLiteral("7"), QStringLiteral("/tmp/")),
              QStringLiteral("/tmp/file_7.txt"));
    EXPECT_FALSE(FormatSystemErrorText(2).isEmpty());
}

TEST(LocaleTexts, SeparatorsAndFormats)
{
    {
        DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(GetDecimalSeparator(), QStringLiteral("."));
        EXPECT_EQ(GetListSeparator(), QStringLiteral(","));
        EXPECT_EQ(GetDateSeparator(), QStringLiteral("/"));
        EXPECT_EQ(GetTimeSeparator(), QStringLiteral(":"));
        EXPECT_EQ(GetTimeFormatText(true), QStringLiteral("h:mm:ss tt"));
        EXPECT_EQ(GetTimeFormatText(false), QStringLiteral("h:mm tt"));
        EXPECT_EQ(GetShortDateFormat(true), QStringLiteral("ddd M/d/yy"));
        EXPECT_EQ(GetAmSymbol(), QStringLiteral("AM"));
        EXPECT_FALSE(IsMetricSystem());
        EXPECT_EQ(GetUiLanguage(), 0x0409);
    }
    DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetDecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(GetListSeparator(), QStringLiteral(";"));
    EXPECT_EQ(GetDateSeparator(), QStringLiteral("."));
    EXPECT_TRUE(IsMetricSystem());
    EXPECT_FALSE(GetUserNameText().isEmpty());
    // Only an upper bound of 15 characters is checked for the computer name.
    EXPECT_LE(GetComputerNameText().size(), 15);
    // The machine-user text is the computer name, the separator, then the user name.
    EXPECT_EQ(GetMachineUserText(u'\\'), GetComputerNameText() + u'\\' + GetUserNameText());
}

TEST(CodePages, ConversionsAndBytesInText)
{
    QString text;
    // These bytes in code page 936 are expected to decode to the two characters shown.
    EXPECT_TRUE(WideFromMultiByte(QByteArray("\xD6\xD0\xCE\xC4"), 936, text));
    EXPECT_EQ(text, QStringLiteral("中文"));
    // A failed conversion leaves the output as it was.
    EXPECT_FALSE(WideFromMultiByte(QByteArray("\xFF\xFF"), 65001, text));
    EXPECT_EQ(text, QStringLiteral("中文"));
    QByteArray bytes;
    EXPECT_TRUE(MultiByteFromWide(QStringLiteral("é"), 1252, bytes));
    EXPECT_EQ(bytes, QByteArray("\xE9"));
    // A character missing from code page 1252 fails, and so does an unknown code page.
    EXPECT_FALSE(MultiByteFromWide(QStringLiteral("中"), 1252, bytes));
    EXPECT_FALSE(MultiByteFromWide(QStringLiteral("x"), 99999, bytes));

    QString held = QStringLiteral("中文");
    // The narrow form is held in the QString one byte per unit: two characters of three UTF-8
    // bytes each give 6.
    ASSERT_TRUE(ToNarrowInPlace(held, CodePage::Utf8));
    EXPECT_EQ(held.size(), 6);
    ASSERT_TRUE(FromNarrowInPlace(held, CodePage::Utf8));
    EXPECT_EQ(held, QStringLiteral("中文"));
}

TEST(Guids, TextForms)
{
    QUuid guid;
    // Upper-case input parses. The output is lower-case without braces, while IsGuidString also
    // accepts braces.
    EXPECT_TRUE(GuidFromString(QStringLiteral("6B29FC40-CA47-1067-B31D-00DD010662DA"), guid));
    QString text;
    EXPECT_TRUE(GuidToString(guid, text));
    EXPECT_EQ(text, QStringLiteral("6b29fc40-ca47-1067-b31d-00dd010662da"));
    EXPECT_TRUE(IsGuidString(QStringLiteral("{6b29fc40-ca47-1067-b31d-00dd010662da}")));
    // A failed parse resets guid to the null GUID, even though it held a parsed value before.
    EXPECT_FALSE(GuidFromString(QStringLiteral("not a guid"), guid));
    EXPECT_TRUE(IsNullGuid(guid));
    QUuid created;
    const QString fresh = NewGuidString(&created);
    EXPECT_TRUE(IsGuidString(fresh));
    EXPECT_FALSE(IsNullGuid(created));
    // ClearGuid sets the GUID back to the null value.
    ClearGuid(created);
    EXPECT_TRUE(GuidsEqual(created, QUuid()));
}

TEST(Diagnostics, HexDumpAndMessages)
{
    // Sixteen letters fill the first line, and the second holds 3 bytes, one of them not
    // printable.
    const QByteArray bytes = QByteArray("ABCDEFGHIJKLMNOP") + QByteArray("\x01xy", 3);
    const QString dump = HexDumpText(bytes);
    const QStringList lines = dump.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    // Each line has the offset as 0x and eight hex digits, five spaces, the bytes in lower-case
    // hex, two spaces, then the characters.
    EXPECT_EQ(lines.at(0),
              QStringLiteral("0x00000000     41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50  ABCDEFGHIJKLMNOP"));
    // The short line is padded so the character column lines up: 8 hex characters plus 41 spaces
    // equal the full line's 47 plus its two spaces, 49.
    EXPECT_EQ(lines.at(1), QStringLiteral("0x00000010     01 78 79") + QString(41, u' ') + QStringLiteral(".xy"));
    EXPECT_EQ(lines.at(1).indexOf(QStringLiteral(".xy")), lines.at(0).indexOf(QStringLiteral("ABC")));
    // Every line, the last one included, ends in CRLF, so the split leaves an empty final piece.
    EXPECT_EQ(lines.at(2), QString());
    EXPECT_EQ(HexDumpText(QByteArray()), QString());
    QString message;
    EXPECT_TRUE(GetSystemMessageText(2, message));
    // An unknown code fails but still leaves a fallback message.
    EXPECT_FALSE(GetSystemMessageText(999999, message));
    EXPECT_EQ(message, QStringLiteral("Unknown error."));
    EXPECT_EQ(PrintableOrDot('\n'), '.');
}

TEST(TextLogFile, NewExistingAndClosed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.log"));
    CTextLogFile log;
    // Opening an absent file as existing fails, and writing while the log is closed fails.
    EXPECT_FALSE(log.OpenExisting(path));
    EXPECT_FALSE(log.WriteLine(QStringLiteral("closed")));
    ASSERT_TRUE(log.OpenNew(path));
    log.WriteText(QStringLiteral("a"));
    log.WriteLine(QStringLiteral("b"));
    log.Close();
    ASSERT_TRUE(log.OpenExisting(path));
    // Appends after ab, and the timed line ends with a dash, c and a newline.
    log.WriteTimedLine(QStringLiteral("c"));
    log.Close();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("ab\n"));
    EXPECT_TRUE(content.endsWith(" - c\n"));
}

// A new log replaces what stands under its name: a planted link's target is left alone, and a FIFO
// is replaced at once instead of being waited on.
TEST(TextLogFile, ANewLogNeverWritesThroughWhatIsPlantedUnderItsName)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    file.close();
    const QString linked = dir.filePath(QStringLiteral("linked.log"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.log"));
    ASSERT_TRUE(QFile::link(target, linked));
    ASSERT_TRUE(PlantHostileFile(HostileFile::Fifo, fifo));
    CTextLogFile log;
    // The FIFO is replaced, not opened, so OpenNew does not block waiting for a reader, and the
    // read-back below finds the line in a plain file.
    ASSERT_TRUE(log.OpenNew(fifo));
    EXPECT_TRUE(log.WriteLine(QStringLiteral("new")));
    log.Close();
    EXPECT_EQ(ReadFileBytes(fifo), "new\n");
    // Another user's link is refused; the user's own would be followed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link needs root to be made";
    // This part runs only as root; the FIFO checks above count either way. It hands the link
    // itself to another owner without following it, and then OpenNew must refuse the link while
    // its target keeps its text.
    ASSERT_EQ(::lchown(QFile::encodeName(linked).constData(), 65534, 65534), 0);
    EXPECT_FALSE(log.OpenNew(linked));
    EXPECT_EQ(ReadFileBytes(target), "kept");
}
