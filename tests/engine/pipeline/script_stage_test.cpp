/*
 * Tests the script step of the new-name computation. Each test puts a script on the criteria and
 * prepares the job, which compiles the script. It then computes names row by row through a fake
 * window that records the retry questions and traces and answers from a queued list. The script
 * engine is started once for the suite and stopped by a global test environment when the program
 * ends. The fixture upper-cases names, so a script that reads "name" sees the case stage's result
 * while origName keeps the original.
 */
#include "tests/engine/pipeline/fake_new_name_window.h"
#include "tests/engine/pipeline/pipeline_test_support.h"

#include "script/script_engine.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Answer = INewNameWindow::ScriptRetryAnswer;

// The fixture only starts the engine, so this environment is what stops it once, after every suite
// has run.
class ScriptEngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { StopScriptEngine(); }
};

// Registering from a static initialiser hands the environment to gtest before main runs tests; the
// pointer is kept only so the call is made.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

class ScriptStage : public ::testing::Test {
protected:
    // Started per suite rather than per test; stopping is left to the global environment above.
    static void SetUpTestSuite() { StartScriptEngine(); }

    void SetUp() override
    {
        // With Upper case the row's "name" becomes "PHOTO", so the outputs show which stages ran
        // before the script.
        criteria.caseChange.mode = RenameCriteria::Case::Upper;
        criteria.special.runScript = true;
        job.window = &window;
        job.name = "photo.jpg";
        job.folder = "/album";
        job.counter = 3;
    }

    // PrepareNewNameJob is where the script is compiled, so a compile error is already in
    // job.scriptError before any row is computed.
    void UseScript(const char* script)
    {
        criteria.scriptText = script;
        PrepareNewNameJob(criteria, job);
    }

    // The optional pointer receives the new location the computation chose, so tests that don't
    // care can pass nothing.
    QString NameOfRow(int row, QString* location = nullptr)
    {
        job.row = row;
        QString newLocation;
        const QString name = ComputeNewName(criteria, job, newLocation);
        if (location)
            *location = newLocation;
        return name;
    }

    // Builds the exact question text the window must receive; the file is shown as "photo",
    // without its extension.
    static QString Question(const QString& error)
    {
        return "Javascript 错误\r\n\r\n文件: photo\r\n\r\n" + error + "\r\n\r\n你想重试吗?";
    }

    RenameCriteria criteria;
    FakeNewNameWindow window;
    NewNameJob job;
};

TEST_F(ScriptStage, OutputsReplaceNameExtensionAndLocation)
{
    criteria.newLocation.folder = "/dest/";
    // Traced: name "PHOTO" + "-" + origName "photo" + "-" + counter 3 with newExt "txt" gives
    // "PHOTO-photo-3.txt", and the script's "/x/" wins over the criteria's "/dest/".
    UseScript("newName = name + '-' + origName + '-' + counter; newExt = 'txt'; newLocation = '/x/'; true");
    ASSERT_TRUE(job.scriptError.isEmpty()) << job.scriptError.toStdString();
    QString location;
    EXPECT_EQ(NameOfRow(0, &location), "PHOTO-photo-3.txt");
    EXPECT_EQ(location, "/x/");
    EXPECT_TRUE(window.questions.isEmpty());
    EXPECT_FALSE(job.scriptErrorFlag);
}

// The libraries that set-up puts beside the program: their methods are called on the script's own values.
TEST_F(ScriptStage, IncludedLibrariesExtendNamesAndDates)
{
    const QString folder = QStringLiteral(QMK_SHIPPED_PROGRAM_DIR);
    // Without the fetched libraries the test is skipped, not failed.
    if (!QFileInfo::exists(folder + "/js/sugar.js") || !QFileInfo::exists(folder + "/js/date.js"))
        GTEST_SKIP() << "set-up could not fetch the script libraries into " << folder.toStdString() << "/js";
    qputenv("QMK_PROGRAM_DIR", QFile::encodeName(folder));
    job.includeSugar = true;
    job.includeDate = true;
    UseScript("newName = name.capitalize(true) + ' ' + new Date(2021, 0, 15).format('{Mon} {d}') + ' '"
              " + Date.parse('2004-07-15').add({days: 1}).toString('dd.MM.yyyy') + ' ' + [3, 4].sum(); true");
    const QString name = NameOfRow(0);
    // Unset before the assertions so a failed expectation cannot leave the variable set for later
    // tests.
    qunsetenv("QMK_PROGRAM_DIR");
    EXPECT_EQ(name, "Photo Jan 15 16.07.2004 7.jpg");
    EXPECT_TRUE(window.questions.isEmpty()) << window.questions.join('\n').toStdString();
}

TEST_F(ScriptStage, EmptyNewNameKeepsTheNamePart)
{
    // An empty newName keeps the upper-cased name instead of producing a nameless file.
    UseScript("newName = ''; true");
    EXPECT_EQ(NameOfRow(0), "PHOTO.jpg");
}

TEST_F(ScriptStage, CompileErrorAsksAgainOnYes)
{
    UseScript("newName = ;");
    ASSERT_FALSE(job.scriptError.isEmpty());
    // Yes reruns the failing script and asks again; No ends the retries and keeps the name, so row
    // 0 gives two questions. Row 1 asks a third time because only Cancel stops later rows.
    window.answers = {Answer::Yes, Answer::No};
    EXPECT_EQ(NameOfRow(0), "PHOTO.jpg");
    EXPECT_EQ(window.questions, QStringList({Question(job.scriptError), Question(job.scriptError)}));
    EXPECT_TRUE(job.scriptErrorFlag);
    EXPECT_FALSE(job.skipScripts);
    EXPECT_EQ(NameOfRow(1), "PHOTO.jpg");
    EXPECT_EQ(window.questions.size(), 3);
}

TEST_F(ScriptStage, CancelSkipsTheScriptForLaterRows)
{
    // The thrown string becomes the error text shown in the question.
    UseScript("throw 'bad'");
    window.answers = {Answer::Cancel};
    EXPECT_EQ(NameOfRow(0), "PHOTO.jpg");
    EXPECT_TRUE(job.skipScripts);
    EXPECT_TRUE(job.scriptErrorFlag);
    EXPECT_EQ(NameOfRow(1), "PHOTO.jpg");
    EXPECT_EQ(window.questions.size(), 1);
    EXPECT_TRUE(window.questions.value(0).startsWith("Javascript 错误\r\n\r\n文件: photo\r\n\r\nbad"));
}

TEST_F(ScriptStage, RetryRunsTheSameItemAgain)
{
    // "tries" is a script global that lives on between runs: the first run throws, Yes reruns it
    // with tries 2 giving "PHOTO2", and row 1 runs once with tries 3, asking nothing.
    UseScript("if (typeof tries === 'undefined') tries = 0;\n"
              "if (++tries < 2) throw 'not yet';\n"
              "newName = name + tries; true");
    window.answers = {Answer::Yes};
    EXPECT_EQ(NameOfRow(0), "PHOTO2.jpg");
    EXPECT_EQ(window.questions.size(), 1);
    EXPECT_TRUE(job.scriptErrorFlag);
    EXPECT_EQ(NameOfRow(1), "PHOTO3.jpg");
}

TEST_F(ScriptStage, WithoutAWindowAFailureKeepsTheNameUnasked)
{
    // With no window nothing can be asked: the name stays, the error flag is set, and later rows
    // still run the script.
    job.window = nullptr;
    UseScript("throw 'bad'");
    EXPECT_EQ(NameOfRow(0), "PHOTO.jpg");
    EXPECT_TRUE(job.scriptErrorFlag);
    EXPECT_FALSE(job.skipScripts);
}

TEST_F(ScriptStage, OffUnlessTheBoxAndAScriptAreThere)
{
    // The script runs only when the box is ticked and the text is non-empty; either missing leaves
    // only the case change.
    criteria.special.runScript = false;
    UseScript("newName = 'x'; true");
    EXPECT_EQ(NameOfRow(0), "PHOTO.jpg");
    criteria.special.runScript = true;
    UseScript("");
    EXPECT_EQ(NameOfRow(0), "PHOTO.jpg");
    EXPECT_TRUE(window.questions.isEmpty());
}

TEST_F(ScriptStage, TraceLines)
{
    UseScript("newName = ;");
    // Tracing row 0 records one trace whose tail shows the stage before the script, the script
    // error, and the final name.
    job.debugRow = 0;
    NameOfRow(0);
    ASSERT_EQ(window.traces.size(), 1);
    EXPECT_TRUE(window.traces.value(0).endsWith("Finished Group 11. Name=PHOTO, Extension=.jpg\n"
                                                "JavaScript 错误: "
                                                + job.scriptError
                                                + "\n"
                                                  "Finished Processing JavaScript. Name=PHOTO, Extension=.jpg\n"
                                                  "\n最终名称: PHOTO.jpg\n"));
}

}  // namespace
