#include "filelist/model/listing/renamed_rows_check.h"

#include "platform/name_bytes.h"
#include "wait_until.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder after an undo: "x-a.txt" was renamed back to "a.txt", "b.txt" stayed, and `extra` is what else
// the folder holds (a name ending in "/" a folder, one starting with "@" a link).
struct CheckCase {
    const char* label;
    ListedKinds kinds;
    const char* extra;
    bool matches;
};

class RenamedRowsCheckTest : public testing::TestWithParam<CheckCase> {
protected:
    void Make(const QByteArray& name)
    {
        const QByteArray path = Path(name);
        if (name.startsWith('@'))
            ASSERT_EQ(::symlink("b.txt", path.constData()), 0);
        else if (name.endsWith('/'))
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        else
            ASSERT_EQ(::close(::open(path.constData(), O_WRONLY | O_CREAT, 0644)), 0);
    }
    QByteArray Path(const QByteArray& name) const { return QFile::encodeName(m_folder.path()) + '/' + name; }
    QByteArray Folder() const { return QFile::encodeName(m_folder.path()); }

    QTemporaryDir m_folder;
    const std::atomic<bool> m_cancel {false};
};

}  // namespace

TEST_P(RenamedRowsCheckTest, TellsWhetherTheRowsAreWhatAListingWouldShow)
{
    const CheckCase& c = GetParam();
    for (const char* name : {"a.txt", "b.txt"})
        ASSERT_NO_FATAL_FAILURE(Make(name));
    if (c.extra) {
        ASSERT_NO_FATAL_FAILURE(Make(c.extra));
    }
    const std::vector<RowNameCopy> rows {{QStringLiteral("b.txt"), {}}, {QStringLiteral("x-a.txt"), {}}};
    const RenamedRowsAnswer answer =
        CheckRenamedRows(Folder(), c.kinds, rows, {{Path("x-a.txt"), Path("a.txt")}}, m_cancel);
    EXPECT_EQ(answer.matches, c.matches);
    if (c.matches) {
        ASSERT_EQ(answer.renamed.size(), 1u);
        EXPECT_EQ(answer.renamed[0].row, 1);
        EXPECT_EQ(answer.renamed[0].name, QStringLiteral("a.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(RenamedRowsCheck, RenamedRowsCheckTest,
                         testing::Values(CheckCase {"NothingElse", {true, true, false}, nullptr, true},
                                         CheckCase {"AFileMore", {true, true, false}, "c.txt", false},
                                         CheckCase {"HiddenEntryLeftOut", {true, true, false}, ".c", true},
                                         CheckCase {"HiddenEntryListed", {true, true, true}, ".c", false},
                                         CheckCase {"FolderLeftOut", {true, false, false}, "sub/", true},
                                         CheckCase {"FolderListed", {true, true, false}, "sub/", false},
                                         // Only a look at the link tells whether it names a folder.
                                         CheckCase {"LinkWhereFoldersStayOut", {true, false, false}, "@l", false}),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.label); });

// What cannot be one folder's rename back: a file without a row, two files of one old name, a file of another
// folder, a name gone from the folder; and bytes that are no text, which the rows hold as such.
TEST(RenamedRowsCheck, MatchesNamesByTheirBytesAndNothingThatCannotBeThisFolder)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray odd("r\xff.txt");
    ASSERT_EQ(::close(::open((folder + '/' + odd).constData(), O_WRONLY | O_CREAT, 0644)), 0);
    const std::atomic<bool> cancel {false};
    const std::vector<RowNameCopy> rows {{NameText("x\xfe"), {}}};
    const RenamedRowsAnswer answer =
        CheckRenamedRows(folder, {}, rows, {{folder + "/x\xfe", folder + '/' + odd}}, cancel);
    ASSERT_TRUE(answer.matches);
    ASSERT_EQ(answer.renamed.size(), 1u);
    EXPECT_EQ(NameBytes(answer.renamed[0].name), odd);

    const QByteArray from = folder + "/x\xfe";
    EXPECT_FALSE(
        CheckRenamedRows(folder, {}, rows, {{from, folder + '/' + odd}, {folder + "/y", folder + "/z"}}, cancel)
            .matches);
    EXPECT_FALSE(
        CheckRenamedRows(folder, {}, rows, {{from, folder + '/' + odd}, {from, folder + "/z"}}, cancel).matches);
    EXPECT_FALSE(CheckRenamedRows(folder, {}, rows, {{folder + "/sub/x\xfe", folder + "/sub/" + odd}}, cancel).matches);
    EXPECT_FALSE(CheckRenamedRows(folder, {}, rows, {{from, folder + "/gone.txt"}}, cancel).matches);
}

// The thread's answer comes through the mailbox with its ticket and what it was given.
TEST(RenamedRowsCheck, AnswersOnItsThreadWithItsTicket)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::close(::open((folder + "/a.txt").constData(), O_WRONLY | O_CREAT, 0644)), 0);
    RenamedRowsCheck check;
    const int ticket =
        check.Start(folder, {}, {{QStringLiteral("x.txt"), {}}}, {{folder + "/x.txt", folder + "/a.txt"}});
    std::optional<RenamedRowsAnswer> answer;
    ASSERT_TRUE(WaitUntil([&] { return (answer = check.Answers().Take()).has_value(); }));
    EXPECT_EQ(answer->ticket, ticket);
    EXPECT_TRUE(answer->matches);
    EXPECT_EQ(answer->spentRows.size(), 1u);
    EXPECT_EQ(answer->spentFiles.size(), 1u);
}
