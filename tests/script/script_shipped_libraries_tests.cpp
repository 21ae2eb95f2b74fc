// The libraries that set-up installs beside the program, loaded for real.
#include "script_test_support.h"

#include "script/script_batch.h"
#include "script/script_run.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Runs only when both the Sugar and Date.js files are in the shipped program folder, and points
// QMK_PROGRAM_DIR there for the length of one test, unsetting it in TearDown.
class ShippedLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString folder = QStringLiteral(QMK_SHIPPED_PROGRAM_DIR);
        // GTEST_SKIP in SetUp skips the test body, so a missing library skips the test instead of
        // failing it.
        for (const char* library : {"/js/sugar.js", "/js/date.js"})
            if (!QFileInfo(folder + QLatin1String(library)).isFile())
                GTEST_SKIP() << "set-up could not fetch " << library << " into " << folder.toStdString();
        qputenv("QMK_PROGRAM_DIR", QFile::encodeName(folder));
    }
    void TearDown() override { qunsetenv("QMK_PROGRAM_DIR"); }

    // SampleItem with both library flags set, so the scripts can call Sugar and Date.js.
    static ScriptItemInfo ItemWithLibraries()
    {
        ScriptItemInfo item = SampleItem();
        item.includeSugar = 1;
        item.includeDate = 1;
        return item;
    }
};

TEST_F(ShippedLibraries, RenamingScriptsUseSugarAndDatejs)
{
    struct Case {
        const char* script;
        const char* newName;
    };
    // The cases use Sugar through its namespace and through the methods it adds to strings,
    // numbers, arrays and dates, and use Date.js parsing and formatting. They also check that
    // window, global and this all name the global object.
    const Case cases[] = {
        {"newName = Sugar.Date.format(new Date(2021, 0, 15, 9, 5), '{yyyy}-{MM}-{dd} {HH}.{mm}'); true",
         "2021-01-15 09.05"},
        {"newName = Sugar.String.capitalize(name) + '_' + Sugar.Number.pad(7, 3); true", "Photo_007"},
        {"newName = name.capitalize() + '_' + (7).pad(3) + '_' + 'my_photo'.camelize(); true", "Photo_007_MyPhoto"},
        {"newName = [3, 1, 2].sortBy().join('') + new Date(2021, 0, 15).format('{yy}{MM}'); true", "1232101"},
        {"newName = Date.parse('July 8th, 2004').toString('yyyy-MM-dd'); true", "2004-07-08"},
        {"newName = Date.parse('2004-07-15').add({days: 1}).toString('dd.MM.yyyy'); true", "16.07.2004"},
        {"newName = [typeof window.Sugar, global === globalThis, window === this].join(); true", "function,true,true"},
    };
    for (const Case& test : cases) {
        const ScriptRunOutcome outcome = RunScriptOnce(QString::fromUtf8(test.script), ItemWithLibraries());
        EXPECT_TRUE(outcome.ok) << test.script << ": " << outcome.error.toStdString();
        EXPECT_EQ(outcome.newName, QString::fromUtf8(test.newName)) << test.script;
    }
}

TEST_F(ShippedLibraries, EveryItemOfABatchSeesThemLoadedOnce)
{
    const ScriptBatch batch;
    ASSERT_TRUE(batch.IsReady()) << batch.ErrorText().toStdString();
    // runs grows by one per item within the batch, so the dates parsed are 2020-02-01, 2020-02-02
    // and 2020-02-03, and Sugar formats each one.
    const QString script =
        QStringLiteral("var runs = (typeof runs === 'number' ? runs : 0) + 1;"
                       "newName = Sugar.Date.format(Date.parse('2020-02-0' + runs), '{Mon} {d}') + ' #' + runs; true");
    for (const char* expected : {"Feb 1 #1", "Feb 2 #2", "Feb 3 #3"}) {
        QString name, extension, location, error;
        ASSERT_TRUE(RunRenameScript(script, ItemWithLibraries(), name, extension, location, error))
            << error.toStdString();
        EXPECT_EQ(name, QString::fromUtf8(expected));
    }
}

}  // namespace
