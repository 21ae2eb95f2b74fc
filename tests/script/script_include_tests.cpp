/*
 * Checks how scripts load JavaScript libraries with include() and require(), and how the
 * js/sugar.js and js/date.js preloads behave. The fixture gives each test its own program folder
 * with an empty js/ folder and points QMK_PROGRAM_DIR at it. Tests then write library files there,
 * or into a second temporary folder made current, and compare the text EvaluateScriptExpression or
 * RunRenameScript gives back. They cover load-once rules, lookup order, missing or broken files,
 * self-inclusion and the notes added to errors when a preload is absent or failed.
 */
#include "script_test_support.h"

#include "script/script_batch.h"
#include "script/script_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder of the test's own with a js/ folder of libraries.
class ScriptLibraries : public ::testing::Test {
protected:
    // Any failed ASSERT here ends the test before QMK_PROGRAM_DIR is set, so no test runs against
    // a folder that was never made.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("js")));
        qputenv("QMK_PROGRAM_DIR", QFile::encodeName(program.path()));
    }
    // Unsets the variable so later tests do not look for libraries in a folder that QTemporaryDir
    // has already removed.
    void TearDown() override { qunsetenv("QMK_PROGRAM_DIR"); }

    void Write(const QString& name, const QByteArray& text)
    {
        ASSERT_TRUE(WriteTestFile(program.filePath(name), text));
    }

    // The trailing slash matches the way the missing-preload note prints the folder.
    QString Folder() const { return program.path() + u'/'; }

    QTemporaryDir program;
};

TEST_F(ScriptLibraries, IncludedOncePerBatchWhateverTheCase)
{
    // Each load adds 1 to the global loads and leaves 'loaded' as the library's value.
    Write(QStringLiteral("js/lib.js"), "var loads = (typeof loads === 'number' ? loads : 0) + 1; 'loaded'");
    // Only the first call returns 'loaded'. Later calls return undefined, which join() prints as
    // empty, whether the path differs in case or require() is used. loads stays 1, so the file ran
    // once.
    EXPECT_EQ(EvaluateScriptExpression(
                  QStringLiteral("[include('js/lib.js'), include('JS/LIB.JS'), require('js/lib.js'), loads].join()")),
              QStringLiteral("text:loaded,,,1"));
    // In C++ this is js\\lib.js, which JavaScript reads as a single backslash, so a backslash also
    // separates folders. The fresh evaluation returns 'loaded' again and loads is 1 rather than 2,
    // so the earlier load does not carry over.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("include('js\\\\lib.js') + loads")),
              QStringLiteral("text:loaded1"));
}

TEST_F(ScriptLibraries, MissingFiles)
{
    // A missing file makes include() quietly give undefined, while require() throws an error that
    // names the folder it searched.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("include('js/none.js')")), QStringLiteral("undefined"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("require('js/none.js')")),
              QStringLiteral("throws:'require' function, can not open file : js/none.js [location: %1]")
                  .arg(QDir::currentPath()));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("include()")),
              QStringLiteral("throws:'include' function, bad parameters"));
    // Two arguments are refused. The message says 'include' even though require() was called.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("require('a', 'b')")),
              QStringLiteral("throws:'include' function, bad parameters"));
}

TEST_F(ScriptLibraries, FromTheCurrentFolderWhenNotBesideTheProgramNeverFromDevices)
{
    Write(QStringLiteral("both.js"), "'beside the program'");
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    ASSERT_TRUE(WriteTestFile(current.filePath(QStringLiteral("here.js")), "'from the current folder'"));
    ASSERT_TRUE(WriteTestFile(current.filePath(QStringLiteral("both.js")), "'from the current folder'"));
    const QString before = QDir::currentPath();
    // The current folder changes only for these evaluations, and the results are kept so it is
    // restored before any expectation is checked.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    const QString included = EvaluateScriptExpression(QStringLiteral("include('here.js')"));
    const QString required = EvaluateScriptExpression(QStringLiteral("require('here.js')"));
    // When both folders hold both.js, the copy beside the program is the one loaded.
    const QString besideFirst = EvaluateScriptExpression(QStringLiteral("require('both.js')"));
    const QString missing = EvaluateScriptExpression(QStringLiteral("require('none.js')"));
    QDir::setCurrent(before);
    EXPECT_EQ(included, QStringLiteral("text:from the current folder"));
    EXPECT_EQ(required, QStringLiteral("text:from the current folder"));
    EXPECT_EQ(besideFirst, QStringLiteral("text:beside the program"));
    // The location in the error is the canonical path, so this still matches when the temporary
    // folder sits behind a symbolic link.
    EXPECT_EQ(missing, QStringLiteral("throws:'require' function, can not open file : none.js [location: %1]")
                           .arg(QDir(current.path()).canonicalPath()));

    // A device path is not read. require() reports that it cannot open it, and include() gives
    // undefined.
    EXPECT_TRUE(EvaluateScriptExpression(QStringLiteral("require('/dev/zero')"))
                    .startsWith(QStringLiteral("throws:'require' function, can not open file : /dev/zero")));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("include('/dev/zero')")), QStringLiteral("undefined"));
}

TEST_F(ScriptLibraries, FailingLibraryIsTriedAgain)
{
    // The text is not valid JavaScript, so compiling it fails.
    Write(QStringLiteral("js/broken.js"), "var = ;");
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("include('js/broken.js')")),
              QStringLiteral("throws:'include' function, error: SyntaxError: Unexpected token '=' in : var = ; "
                             "[Line:1 Start:4 End:5]"));
    // The first include() fails inside try and is caught, yet the second one throws the same
    // syntax error. A library that failed is not recorded as loaded, so it is tried again.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral(
                  "(function () { try { include('js/broken.js'); } catch (e) {} return include('js/broken.js'); })()")),
              QStringLiteral("throws:'include' function, error: SyntaxError: Unexpected token '=' in : var = ; "
                             "[Line:1 Start:4 End:5]"));
}

TEST_F(ScriptLibraries, SelfIncludeEndsAtOnce)
{
    // While the library runs, its own include() returns at once, so the outer call still gets 42
    // and the recursion never starts.
    Write(QStringLiteral("js/self.js"), "include('js/self.js'); 42");
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("include('js/self.js')")), QStringLiteral("number:42"));
}

TEST_F(ScriptLibraries, PreloadedOncePerIsolate)
{
    // Each preload counts its own loads in a global, just as lib.js does above.
    Write(QStringLiteral("js/sugar.js"), "var sugarLoads = (typeof sugarLoads === 'number' ? sugarLoads : 0) + 1;");
    Write(QStringLiteral("js/date.js"), "var dateLoads = (typeof dateLoads === 'number' ? dateLoads : 0) + 1;");
    ScriptItemInfo item = SampleItem();
    // These flags ask for js/sugar.js and js/date.js to be loaded before the script runs. The
    // result 1,1 shows each was loaded exactly once.
    item.includeSugar = 1;
    item.includeDate = 1;
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("sugarLoads + ',' + dateLoads"), item),
              QStringLiteral("text:1,1"));
}

TEST_F(ScriptLibraries, MissingPreloadIsNamedWhenTheScriptFails)
{
    ScriptItemInfo item = SampleItem();
    item.includeSugar = 1;
    // js/sugar.js was never written. A script that does not use it still succeeds and sets
    // newName.
    const ScriptRunOutcome fine = RunScriptOnce(QStringLiteral("newName = 'x'; true"), item);
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(fine.newName, QStringLiteral("x"));

    // camelize is expected to come from the missing library, so the call fails. The error then
    // ends with a line naming the missing file and the program folder.
    const ScriptRunOutcome failed = RunScriptOnce(QStringLiteral("newName = name.camelize(); true"), item);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.endsWith(
        QStringLiteral("\njs/sugar.js is missing from %1; scripts run without it.").arg(Folder())))
        << failed.error.toStdString();
}

TEST_F(ScriptLibraries, BrokenPreloadFailsOnlyTheFirstRunOfTheBatch)
{
    Write(QStringLiteral("js/date.js"), "throw 'date broke';");
    ScriptItemInfo item = SampleItem();
    item.includeDate = 1;
    // The batch must exist during both RunRenameScript calls, because the rule being tested is the
    // first run of a batch.
    const ScriptBatch batch;
    ASSERT_TRUE(batch.IsReady());
    QString name, extension, location, error;
    // The first run fails with the preload's own throw, shown together with the require statement
    // that loaded it.
    EXPECT_FALSE(RunRenameScript(QStringLiteral("true"), item, name, extension, location, error));
    EXPECT_EQ(error, QStringLiteral("'include' function, error: date broke in : throw 'date broke'; "
                                    "[Line:1 Start:0 End:1] in : require ('js/date.js'); "
                                    "[Line:1 Start:0 End:1]"));

    error.clear();
    // In the same batch the broken preload is not run again, so an ordinary script succeeds.
    EXPECT_TRUE(RunRenameScript(QStringLiteral("newName = 'second'; true"), item, name, extension, location, error));
    EXPECT_EQ(name, QStringLiteral("second"));
    EXPECT_FALSE(RunRenameScript(QStringLiteral("Date.today()"), item, name, extension, location, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("\njs/date.js could not be loaded; scripts run without it.")))
        << error.toStdString();
}

}  // namespace
