/*
 * Tests the helpers that build the main program's argument and command line, and the call that
 * starts the program. HereArgument, MainProgramCommandLine and MainProgramPath are checked as
 * plain string builders. The StartMainProgram fixture points QMK_FAKE_ARGV_FILE at a file in a
 * fresh temporary folder and empties the recorded message boxes, so each test sees only its own
 * messages. Each start test then either waits for the fake program to write its argv to that file
 * and compares it, or compares the messages shown when a start is refused.
 */
#include "message_box_recorder.h"
#include "test_environment.h"

#include "shellext/main_program_launch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>

namespace {

TEST(HereArgument, JoinsThePathsWithBarsAndNoneAtTheEnd)
{
    EXPECT_EQ(HereArgument({QStringLiteral("/home/ann/Data")}), QStringLiteral("/here:/home/ann/Data"));
    EXPECT_EQ(HereArgument({QStringLiteral("/a/one.txt"), QStringLiteral("/a/two words.txt"), QStringLiteral("/b")}),
              QStringLiteral("/here:/a/one.txt|/a/two words.txt|/b"));
}

TEST(MainProgramCommandLine, QuotesProgramAndArgument)
{
    EXPECT_EQ(MainProgramCommandLine(QStringLiteral("/opt/q/quillmark"), QString(), QStringLiteral("/here:/data")),
              QStringLiteral("\"/opt/q/quillmark\" \"/here:/data\""));
}

TEST(MainProgramPath, IsTheProgramInTheModulesFolder)
{
    EXPECT_EQ(MainProgramPath(QStringLiteral("/opt/quillmark/libqmk_shellext.so")),
              QStringLiteral("/opt/quillmark/quillmark"));
    EXPECT_EQ(MainProgramPath(QStringLiteral("libqmk_shellext.so")), QString());
    const QString deep = u'/' + QString(5000, u'd');
    EXPECT_EQ(MainProgramPath(deep + QStringLiteral("/libqmk_shellext.so")), deep)
        << "a name that would not fit is left off, so the start fails";
}

class StartMainProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_record = m_dir.filePath(QStringLiteral("argv"));
        qputenv("QMK_FAKE_ARGV_FILE", QFile::encodeName(m_record));
        ShownMessages().clear();
    }

    QTemporaryDir m_dir;
    QString m_record;
    const QString m_program = QStringLiteral(QMK_FAKE_PROGRAM);
};

TEST_F(StartMainProgramTest, PassesTheArgumentAsOneElementUntouched)
{
    // Characters a shell would act on reach the program as they are.
    const QString argument = HereArgument({QStringLiteral("/tmp/a b/$(touch x)"), QStringLiteral("/tmp/\"q\";*'&")});
    ASSERT_TRUE(StartMainProgram(m_program, QString(), argument));
    ASSERT_TRUE(WaitForFile(m_record));
    // Element 0 is the program path, and the whole argument must come back as exactly one further
    // element, unchanged.
    EXPECT_EQ(RecordedArguments(m_record), (QStringList {m_program, argument}));
    EXPECT_TRUE(ShownMessages().isEmpty());
}

TEST_F(StartMainProgramTest, StartsUpToTheCommandLineLimitAndRefusesBeyond)
{
    // fixed is the length of the quoted command line with an empty argument, so fixed plus longest
    // is exactly kMaxCommandLineLength and is accepted, while one more character must be refused
    // with a message.
    const qsizetype fixed = MainProgramCommandLine(m_program, QString(), QString()).size();
    const QString longest = QString(kMaxCommandLineLength - fixed, u'x');
    EXPECT_FALSE(StartMainProgram(m_program, QString(), longest + u'x'));
    EXPECT_EQ(ShownMessages(), QStringList {QStringLiteral("Quillmark: Sorry, too many files selected.")});

    ASSERT_TRUE(StartMainProgram(m_program, QString(), longest));
    ASSERT_TRUE(WaitForFile(m_record));
    EXPECT_EQ(RecordedArguments(m_record).value(1), longest);
}

TEST_F(StartMainProgramTest, AProgramThatCannotStartIsReportedWithItsErrorNumber)
{
    struct Case {
        QString program;
        int error;
    };
    // A folder is what is left when the program name did not fit beside the module.
    for (const Case& c : {Case {m_dir.filePath(QStringLiteral("quillmark")), ENOENT}, Case {m_dir.path(), EACCES}}) {
        ShownMessages().clear();
        EXPECT_FALSE(StartMainProgram(c.program, QString(), QStringLiteral("/here:/data")));
        EXPECT_EQ(
            ShownMessages(),
            QStringList {QStringLiteral("QMKMenuHandler: Error %1 while starting %2").arg(c.error).arg(c.program)});
    }
}

}  // namespace
