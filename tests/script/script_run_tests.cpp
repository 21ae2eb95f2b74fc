/*
 * Checks how a renaming script's completion value and its writes to newName, newExt and
 * newLocation become the outputs of one run, how errors are reported with their source line, and
 * how a compiled script behaves across the items of one ScriptBatch. Most cases go through
 * RunScriptOnce, which gives each run a batch of its own. The batch tests instead create one
 * ScriptBatch, compile once with CompileRenameScript and pass the result to RunRenameScript for
 * every item, so globals declared with var carry from item to item until the batch ends.
 */
#include "script_test_support.h"

#include "script/script_batch.h"
#include "script/script_run.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <v8-context.h>
#include <v8-isolate.h>
#include <v8-local-handle.h>

namespace {

// One row of the table below: the script, the item's extension and location before the run, then
// the name, extension, location and keep flag expected after it.
struct OutputCase {
    const char* script;
    const char* extension;
    const char* location;
    const char* newName;
    const char* newExt;
    const char* newLocation;
    bool keep;
};

class ScriptOutputs : public ::testing::TestWithParam<OutputCase> { };

// Starts from SampleItem, whose name is photo, so an expected name of photo means the script's
// newName was not taken.
TEST_P(ScriptOutputs, FollowTheCompletionValue)
{
    const OutputCase& c = GetParam();
    ScriptItemInfo item = SampleItem();
    item.extension = QString::fromUtf8(c.extension);
    item.location = QString::fromUtf8(c.location);
    const ScriptRunOutcome outcome = RunScriptOnce(QString::fromUtf8(c.script), item);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.newName, QString::fromUtf8(c.newName));
    EXPECT_EQ(outcome.newExt, QString::fromUtf8(c.newExt));
    EXPECT_EQ(outcome.newLocation, QString::fromUtf8(c.newLocation));
    EXPECT_EQ(outcome.keep, c.keep);
}

// A falsy completion value (false, 0, '' or undefined) drops the item and leaves every output as
// the item gave it. An empty newName is ignored even when the item is kept. newExt gets one dot
// put in front of whatever it holds, so '.txt' becomes '..txt'. newLocation only reaches the
// output when the item has a location of its own, and a location such as /dest comes back as
// /dest/. Declaring var name does not clear it: with counter 3 the script gives photo3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptOutputs,
    ::testing::Values(
        OutputCase {"newName = 'x'; true", ".jpg", "", "x", ".jpg", "", true},
        OutputCase {"newName = 'x'; false", ".jpg", "", "photo", ".jpg", "", false},
        OutputCase {"newName = 'x'; 0", ".jpg", "", "photo", ".jpg", "", false},
        OutputCase {"newName = 'x'; ''", ".jpg", "", "photo", ".jpg", "", false},
        OutputCase {"newName = 'x'; undefined", ".jpg", "", "photo", ".jpg", "", false},
        OutputCase {"newName = ''; true", ".jpg", "", "photo", ".jpg", "", true},
        OutputCase {"newExt = 'txt'; true", ".jpg", "", "photo", ".txt", "", true},
        OutputCase {"newExt = '.txt'; true", ".jpg", "", "photo", "..txt", "", true},
        OutputCase {"true", "", "", "photo", "", "", true},
        OutputCase {"newLocation = '/x/'; true", ".jpg", "", "photo", ".jpg", "", true},
        OutputCase {"newLocation = '/x/'; true", ".jpg", " /dest ", "photo", ".jpg", "/x/", true},
        OutputCase {"true", ".jpg", "/dest", "photo", ".jpg", "/dest/", true},
        OutputCase {"newLocation = '/x/'; newName = 'y'; false", ".jpg", "/dest/", "photo", ".jpg", "/dest/", false},
        OutputCase {"newName = 'Ünïcødé 名字'; 1", ".jpg", "", "Ünïcødé 名字", ".jpg", "", true},
        // Declaring a variable of the host is no new variable: the assignment reaches the output.
        OutputCase {"var newName = name + '!'; var newExt = 'png'; true", ".jpg", "", "photo!", ".png", "", true},
        OutputCase {"var name; newName = name + counter; true", ".jpg", "", "photo3", ".jpg", "", true},
        OutputCase {"function pad(n) { return ('00' + n).slice(-3); }\nnewName = pad(counter);\nnewName != ''", ".jpg",
                    "", "003", ".jpg", "", true},
        OutputCase {"if (counter > 2) { newName = 'late'; 'yes' } else { 0 }", ".jpg", "", "late", ".jpg", "", true}));

TEST(ScriptRun, FolderGetsOneTrailingSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/album", "/tmp/album/"},
        {"/tmp/album/", "/tmp/album/"},
        {"C:\\Photos\\", "C:\\Photos\\"},
        {"/tmp/trailing blank ", "/tmp/trailing blank /"},
        {"", "/"},
    };
    for (const auto& [folder, seen] : cases) {
        ScriptItemInfo item = SampleItem();
        item.folder = QString::fromUtf8(folder);
        EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('folder')"), item),
                  QStringLiteral("text:") + QString::fromUtf8(seen))
            << folder;
    }
}

// Every error reads as the message, then " in : ", then the source line with its own leading
// blanks, then its Line, Start and End. A thrown string shows bare, with no error type before it.
// In the name case Start is 7, the column of '=' in '  name = a;'.
TEST(ScriptRun, ErrorsNameTheSourceLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"var = ;", "SyntaxError: Unexpected token '=' in : var = ; [Line:1 Start:4 End:5]"},
        {"var a = 1;\nthrow 'bad input';", "bad input in : throw 'bad input'; [Line:2 Start:0 End:1]"},
        {"newName = undefinedThing;",
         "ReferenceError: undefinedThing is not defined in : newName = undefinedThing; [Line:1 Start:0 End:1]"},
        {"var a = 1;\n  name = a;", "name is a constant, its value can not be changed. To change object's name use "
                                    "newName. in :   name = a; [Line:2 Start:7 End:8]"},
        {"var a = 1;\na = location;", "'location' variable is not available. Set location in \"New Location (13)\" in "
                                      "Quillmark in : a = location; [Line:2 Start:0 End:1]"},
    };
    for (const auto& [script, error] : cases) {
        // Each script runs in a batch of its own, so none sees another's globals.
        const ScriptRunOutcome outcome = RunScriptOnce(QString::fromUtf8(script), SampleItem());
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, QString::fromUtf8(error));
    }
}

// A library written as one line of a megabyte that fails at its end: the error and its place come first,
// with the part of the line around the column, not the whole line.
TEST(ScriptRun, AnErrorInAHugeLineShowsThePartAroundIt)
{
    // Ten characters repeated 100000 times put module.exports at column 1000000 of the only line.
    const QString filler = QStringLiteral("var a = 1;").repeated(100000);
    const QString script = filler + QStringLiteral("module.exports = a;");
    const ScriptRunOutcome outcome = RunScriptOnce(script, SampleItem());
    EXPECT_FALSE(outcome.ok);
    // The column is 1000000, so the error must end with Start:1000000 End:1000001.
    const QString column = QString::number(filler.size());
    EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("ReferenceError: module is not defined in : …var a = 1;")))
        << outcome.error.left(200).toStdString();
    EXPECT_TRUE(outcome.error.endsWith(
        QStringLiteral("module.exports = a; [Line:1 Start:%1 End:%2]").arg(column, QString::number(filler.size() + 1))))
        << outcome.error.right(200).toStdString();
    // The whole message stays short because the snippet begins with an ellipsis instead of the
    // megabyte before the failing column.
    EXPECT_LT(outcome.error.size(), 400);
}

TEST(ScriptRun, FailedRunLeavesOutputsAlone)
{
    const ScriptBatch batch;
    // The batch has to be ready before RunRenameScript is called; the ASSERT stops the test
    // otherwise.
    ASSERT_TRUE(batch.IsReady());
    QString name = QStringLiteral("before"), ext = QStringLiteral(".b"), location = QStringLiteral("/b/"), error;
    bool keep = true;
    EXPECT_FALSE(
        RunRenameScript(QStringLiteral("newName = 'x'; throw 'no';"), SampleItem(), name, ext, location, error, &keep));
    EXPECT_EQ(name, QStringLiteral("before"));
    EXPECT_EQ(ext, QStringLiteral(".b"));
    EXPECT_EQ(location, QStringLiteral("/b/"));
    // keep comes back false on failure even though it went in true, while the text outputs keep
    // their earlier values.
    EXPECT_FALSE(keep);
}

TEST(ScriptRun, CompiledOnceRunsForEveryItem)
{
    const ScriptBatch batch;
    ASSERT_TRUE(batch.IsReady());
    // The script's ext has no leading dot: item 1 with .jpg gives photo_1_jpg.
    const QString script = QStringLiteral("newName = name + '_' + counter + '_' + ext; true");
    QString error;
    CompiledRenameScript compiled;
    ASSERT_TRUE(CompileRenameScript(script, error, compiled)) << error.toStdString();
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    // Counts the handles alive before the loop so the check after it can show that the runs add
    // none.
    const int handlesBefore = v8::HandleScope::NumberOfHandles(isolate);
    // Items of one folder share texts, and the next folder's differ.
    const char* const extensions[] = {".jpg", ".jpg", ".png", "", ".jpg"};
    for (int counter = 1; counter <= 5; ++counter) {
        ScriptItemInfo item = SampleItem();
        item.counter = counter;
        item.extension = QString::fromLatin1(extensions[counter - 1]);
        QString name, ext, location;
        // Passing &compiled reuses the script compiled above for every item; the text is passed as
        // well.
        ASSERT_TRUE(RunRenameScript(script, item, name, ext, location, error, nullptr, &compiled));
        // mid(1) drops the dot, so item 3 with .png expects photo_3_png and item 4 with no
        // extension expects photo_4_.
        EXPECT_EQ(name, QStringLiteral("photo_%1_%2").arg(counter).arg(item.extension.mid(1)));
        // The extension out of the run is the item's own, dot included, since the script writes no
        // newExt.
        EXPECT_EQ(ext, item.extension);
    }
    // A run leaves nothing behind in the batch's scope, however many items the batch runs.
    EXPECT_EQ(v8::HandleScope::NumberOfHandles(isolate), handlesBefore);
}

TEST(ScriptRun, GlobalsOfTheScriptLastForTheBatch)
{
    const QString script =
        QStringLiteral("var seen = (typeof seen === 'undefined' ? 0 : seen) + 1;\nnewName = name + seen;\ntrue;");
    // seen counts runs within one batch, so in each of the two batches the three items get photo1,
    // photo2 and photo3. The second batch starts without the first batch's globals.
    for (int batchNumber = 0; batchNumber < 2; ++batchNumber) {
        const ScriptBatch batch;
        ASSERT_TRUE(batch.IsReady());
        QString error;
        CompiledRenameScript compiled;
        ASSERT_TRUE(CompileRenameScript(script, error, compiled)) << error.toStdString();
        for (int counter = 1; counter <= 3; ++counter) {
            QString name, ext, location;
            ASSERT_TRUE(RunRenameScript(script, SampleItem(), name, ext, location, error, nullptr, &compiled));
            EXPECT_EQ(name, QStringLiteral("photo%1").arg(counter));
        }
    }
}

// The engine ends the process when one compiled script declares a top-level let, const or class again; a
// script compiled afresh throws instead, which is what every item after the first gets.
TEST(ScriptRun, LexicalDeclarationsAgainGiveTheEnginesError)
{
    const char* const scripts[] = {"let x = counter; true", "const y = 1;\nnewName = name + y;\ntrue",
                                   "class Namer {}\ntrue"};
    // Each script gets a fresh batch, so its first item runs and only the second and third meet
    // the earlier declaration.
    for (const char* text : scripts) {
        const ScriptBatch batch;
        ASSERT_TRUE(batch.IsReady());
        const QString script = QString::fromUtf8(text);
        QString error;
        CompiledRenameScript compiled;
        ASSERT_TRUE(CompileRenameScript(script, error, compiled)) << error.toStdString();
        QString name, ext, location;
        EXPECT_TRUE(RunRenameScript(script, SampleItem(), name, ext, location, error, nullptr, &compiled)) << text;
        for (int item = 2; item <= 3; ++item) {
            EXPECT_FALSE(RunRenameScript(script, SampleItem(), name, ext, location, error, nullptr, &compiled));
            // Only the start is compared, since the rest names x, y or Namer.
            EXPECT_TRUE(error.startsWith(QStringLiteral("SyntaxError: Identifier '"))) << error.toStdString();
        }
    }
}

TEST(ScriptRun, ContextWithoutItemVariablesStillRuns)
{
    const ScriptBatch batch;
    ASSERT_TRUE(batch.IsReady());
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    // The HandleScope has to exist before Context::New, which returns a local handle.
    const v8::HandleScope handles(isolate);
    // Enters a context made by v8::Context::New instead of the batch's own, so the item's
    // variables are not set up in it.
    const v8::Context::Scope plainContext(v8::Context::New(isolate));
    const ScriptRunOutcome outcome = [] {
        ScriptRunOutcome run;
        // typeof counter is a non-empty string whatever counter is, so the run is kept and, with
        // no newName written, the name stays photo.
        run.ok = RunRenameScript(QStringLiteral("typeof counter"), SampleItem(), run.newName, run.newExt,
                                 run.newLocation, run.error, &run.keep);
        return run;
    }();
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.newName, QStringLiteral("photo"));
}

TEST(ScriptRun, CompileFailureGivesTheMessage)
{
    const ScriptBatch batch;
    ASSERT_TRUE(batch.IsReady());
    QString error;
    CompiledRenameScript compiled;
    // The script's third line is "if (", so the error gives Line:3 and Start:4 End:4, the point
    // just past the parenthesis where input ends.
    EXPECT_FALSE(CompileRenameScript(QStringLiteral("\n\nif ("), error, compiled));
    // A failed compile leaves nothing in compiled.
    EXPECT_TRUE(compiled.IsEmpty());
    EXPECT_EQ(error, QStringLiteral("SyntaxError: Unexpected end of input in : if ( [Line:3 Start:4 End:4]"));
}

// Runs `script`, compiled once, for five items named n1..n5 in one batch, and joins what each gave: its new
// name, or "error:" and the error text.
QString RunOverFiveItems(const QString& script)
{
    // A batch that is not ready, or a script that does not compile, gives one error text instead
    // of five outcomes.
    const ScriptBatch batch;
    if (!batch.IsReady())
        return batch.ErrorText();
    QString error;
    CompiledRenameScript compiled;
    if (!CompileRenameScript(script, error, compiled))
        return error;
    QStringList outcomes;
    for (int counter = 1; counter <= 5; ++counter) {
        ScriptItemInfo item = SampleItem();
        item.name = QStringLiteral("n%1").arg(counter);
        item.counter = counter;
        QString name, ext, location;
        // error is shared by all items but is only read when the run failed.
        const bool ran = RunRenameScript(script, item, name, ext, location, error, nullptr, &compiled);
        outcomes.append(ran ? name : QStringLiteral("error:") + error);
    }
    return outcomes.join(u'|');
}

// What a script reads and writes through newName, item after item: each item starts from its own name,
// whatever the item before left there.
TEST(ScriptRun, NewNameAcrossItems)
{
    // Object.defineProperty with a getter fails on every item with the engine's TypeError, so all
    // five outcomes are this text.
    const QString redefined = QStringLiteral(
        "error:TypeError: Cannot redefine property: newName in : Object.defineProperty(globalThis, 'newName', "
        "{get() { return 'g'; }}); true [Line:1 Start:7 End:8]");
    // Declaring newName as a function is refused on every item, while var newName is accepted and
    // changes nothing.
    const QString declared = QStringLiteral("error:SyntaxError: Identifier 'newName' has already been declared in : "
                                            "function newName() {} true [Line:1 Start:0 End:1]");
    // Each expected string joins the five items' outcomes with '|'. In the number case item 1
    // writes 10, reading newName back gives the text '10', and adding 1 concatenates to '101'.
    // Writes that take no effect leave the item's own name: after Object.freeze on item 2 the
    // outcomes are f1, then n2 to n5.
    const std::pair<const char*, QString> cases[] = {
        {"newName = newName + '!'; true", QStringLiteral("n1!|n2!|n3!|n4!|n5!")},
        {"if (counter % 2 == 0) newName = 'even' + counter; true", QStringLiteral("n1|even2|n3|even4|n5")},
        {"var first = (typeof first === 'undefined') ? newName : first; newName = first + counter; true",
         QStringLiteral("n11|n12|n13|n14|n15")},
        {"newName = 'k' + counter; counter != 3", QStringLiteral("k1|k2|n3|k4|k5")},
        {"newName = 'e' + counter;\nif (counter == 3)\n  throw new Error('third');\ntrue",
         QStringLiteral("e1|e2|error:Error: third in :   throw new Error('third'); [Line:3 Start:2 End:3]|e4|e5")},
        // Values that are not strings are taken as text when written.
        {"newName = counter * 10; newName = newName + 1; true", QStringLiteral("101|201|301|401|501")},
        {"newName = null; true", QStringLiteral("null|null|null|null|null")},
        {"newName = ['a', counter]; true", QStringLiteral("a,1|a,2|a,3|a,4|a,5")},
        {"newName = {toString() { return 'o' + counter; }}; true", QStringLiteral("o1|o2|o3|o4|o5")},
        {"newName = {toString() { throw 'bad'; }}; newName += counter; true",
         QStringLiteral("<string conversion failed>1|<string conversion failed>2|<string conversion failed>3|"
                        "<string conversion failed>4|<string conversion failed>5")},
        // Reached as a property of the global object, from a function and through eval.
        {"this.newName = 't' + counter; true", QStringLiteral("t1|t2|t3|t4|t5")},
        {"globalThis['new' + 'Name'] += counter; true", QStringLiteral("n11|n22|n33|n44|n55")},
        {"(function () { 'use strict'; newName = 'st' + counter; })(); true", QStringLiteral("st1|st2|st3|st4|st5")},
        {"eval('newName = \"ev\" + counter'); true", QStringLiteral("ev1|ev2|ev3|ev4|ev5")},
        // The variable outlives attempts to remove or replace it.
        {"newName = 'd' + delete newName; true", QStringLiteral("dfalse|dfalse|dfalse|dfalse|dfalse")},
        {"var newName; true", QStringLiteral("n1|n2|n3|n4|n5")},
        {"Object.defineProperty(globalThis, 'newName', {get() { return 'g'; }}); true",
         QStringList(5, redefined).join(u'|')},
        {"Object.defineProperty(globalThis, 'newName', {value: 'v' + counter}); true",
         QStringLiteral("v1|v2|v3|v4|v5")},
        {"if (counter == 2) Object.freeze(globalThis); newName = 'f' + counter; true",
         QStringLiteral("f1|n2|n3|n4|n5")},
        {"function newName() {} true", QStringList(5, declared).join(u'|')},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(RunOverFiveItems(QString::fromUtf8(script)), expected) << script;
}

}  // namespace
