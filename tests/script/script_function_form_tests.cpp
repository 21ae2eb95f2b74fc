/*
 * Checks that a rename script compiled in its function form gives, item by item, the same results
 * and error texts as the script run as a script. Each case runs a batch of three items both ways
 * and compares every item's outcome as text. It also checks whether the compiled script offers a
 * function form, which each case expects or forbids, and which a script compiled as a script never
 * offers. One group covers scripts the function must handle and those that must fall back to the
 * script; the other covers error texts from later items.
 */
#include "script_test_support.h"

#include "script/script_batch.h"
#include "script/script_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a batch run gave, kept in a form that two runs can compare.
struct BatchOutcome {
    std::vector<std::string> items;  // what each item gave, as text
    bool asFunction = false;  // whether the later items could run as a function
};

// Runs the script for three items of one batch, as a preview does.
BatchOutcome RunBatch(const QString& script, ScriptRunForm form)
{
    BatchOutcome outcome;
    const ScriptBatch batch;
    // Without a ready batch, both forms give the same single item, so only the function-form check
    // can fail.
    if (!batch.IsReady())
        return {{"no batch"}, false};
    QString error;
    // Compiled once and handed to every run, so whatever it keeps between items is what the cases
    // exercise.
    CompiledRenameScript compiled;
    // A compile error becomes the only item, so both forms must fail to compile alike.
    if (!CompileRenameScript(script, error, compiled, form))
        return {{"compile: " + error.toStdString()}, false};
    const char* const names[] = {"photo_a", "img_b", "photo_c"};
    // Counters 1 to 3 let cases treat the first item differently from the later ones.
    for (int counter = 1; counter <= 3; ++counter) {
        ScriptItemInfo item = SampleItem();
        item.name = QString::fromLatin1(names[counter - 1]);
        item.counter = counter;
        ScriptRunOutcome run;
        // keep receives whether the item is kept, shown below as keep or drop.
        run.ok =
            RunRenameScript(script, item, run.newName, run.newExt, run.newLocation, run.error, &run.keep, &compiled);
        // Each item becomes keep or drop followed by the new name and extension, or error followed
        // by the message, so the two forms compare as plain strings.
        outcome.items.push_back(run.ok ? (run.keep ? "keep " : "drop ") + run.newName.toStdString()
                                             + run.newExt.toStdString()
                                       : "error " + run.error.toStdString());
    }
    // Queried once all three runs are done.
    outcome.asFunction = compiled.HasFunctionForm();
    return outcome;
}

// One script, with whether it must end up offering the function form.
struct BothWaysCase {
    const char* label;
    const char* script;
    bool asFunction;  // whether the function may stand in for this script
};

// Runs the batch both ways. The items must match exactly, the function form must be offered just
// as the case expects, and the form compiled as a script must never offer it.
void ExpectSameBothWays(const BothWaysCase& c)
{
    const QString script = QString::fromUtf8(c.script);
    const BatchOutcome asScript = RunBatch(script, ScriptRunForm::AsScript);
    const BatchOutcome fast = RunBatch(script, ScriptRunForm::AsFunction);
    EXPECT_EQ(fast.items, asScript.items) << c.label;
    EXPECT_EQ(fast.asFunction, c.asFunction) << c.label;
    EXPECT_FALSE(asScript.asFunction) << c.label;
}

TEST(ScriptFunctionForm, GivesWhatTheScriptGives)
{
    // The cases before the inner comment exercise globals kept across items, hoisted var and
    // function declarations, statements without semicolons, completion values, this and strict
    // mode. The function must treat each of these as the script does.
    const BothWaysCase cases[] = {
        {"globals across items",
         "var seen = (typeof seen === 'undefined' ? 0 : seen) + 1;\nnewName = name + seen;\ntrue;", true},
        {"undeclared global", "total = (typeof total === 'number' ? total : 0) + counter; newName = name + total; true",
         true},
        {"var hoisted", "newName = typeof later + counter;\nvar later = 1;\nnewName", true},
        {"var without value keeps it", "var kept;\nkept = (kept || 0) + 1;\nnewName = name + kept;\nnewName", true},
        {"var in loop heads",
         "for (var i = 0, s = ''; i < counter; i++) s += i;\nvar o = {a: 1, b: 2};\nfor (var k in o) s += k;\n"
         "newName = s + i + k;\ntrue",
         true},
        {"var of the host", "var newName = name + '!'; var newExt = 'png', name; true", true},
        {"var in a block", "if (counter > 1) {\n  var late = counter;\n}\nnewName = name + late;\n1", true},
        {"var in switch, catch and finally",
         "switch (counter) { case 1: var sw = 'one'; break; default: sw = 'other'; }\n"
         "try { throw 1 } catch (e) { var caught = e + counter } finally { var fin = 1 }\nnewName = sw + caught + fin; "
         "1",
         true},
        {"lines that continue a var statement", "var x = counter\n-1, y = 2\n[0]\nnewName = name + x + y\nx", true},
        {"function declared after use",
         "newName = pad(counter);\nfunction pad(n) { return ('00' + n).slice(-3); }\ntrue", true},
        {"function between two statements", "var a = name\nfunction f() {}\n(a)\nnewName = a + f(); true", true},
        {"function keeps a global", "function next() { return ++n; }\nvar n = n || 0;\nnewName = name + next();\ntrue",
         true},
        {"function replaced on an item",
         "function f() { return 1; }\nif (counter == 2) globalThis['f'] = function () { return 2; };\n"
         "newName = 'r' + f();\ntrue",
         true},
        {"local of a nested function",
         "var f = function () { var inner = counter; return inner; };\nnewName = f() + typeof inner;\ntrue", true},
        {"this", "newName = (this === globalThis) + name;\ntrue", true},
        {"strict mode", "'use strict';\nnewName = name + (function () { return this === undefined; })();\ntrue", true},
        {"arguments of a method",
         "var o = {f: function () { return arguments.length; }, g(a) { return a; }};\n"
         "newName = 'n' + o.f(1, 2) + o.g(3);\ntrue",
         true},
        {"completion value alternates", "newName = 'x' + counter;\ncounter % 2 === 0", true},
        {"completion value falsy", "newName = 'y';\n''", true},
        {"one expression", "newName = name.toUpperCase() + counter", true},
        {"without semicolons",
         "var p = name.split('o')\nvar q = p.length, r\nnewName = p.join('0') + q\nfunction f(a)\n{\n  return "
         "a\n}\nf(1)",
         true},
        {"last expression over lines", "newName = name\n  + counter\n  // done", true},
        {"after a block", "if (counter > 1) {\n  newName = 'late';\n}\ncounter > 1", true},
        {"regular expressions and arrows",
         "var t = name.replace(/o/g, '0').split('').map(c => c + '|');\nif (t) /x/.test(name);\n"
         "var half = (counter + 1) / 2, r = /[/;]/.source;\nnewName = t.join('') + half / 1 + r\n",
         true},
        // What the function cannot do as the script does: every item runs as the script.
        {"eval", "eval('var e = counter');\nnewName = name + e;\ntrue", false},
        {"let", "let x = counter;\nnewName = name + x;\ntrue", false},
        {"with", "with (Math) newName = 'm' + max(1, counter);\ntrue", false},
        {"arguments at the top", "newName = typeof arguments;\ntrue", false},
        {"last statement not an expression", "if (counter) { newName = 'a' + counter; }", false},
        {"function used as a value", "function f() {}\nf.count = (f.count || 0) + 1;\nnewName = 'c' + f.count;\ntrue",
         false},
        {"function in a block", "{ function g() { return counter; } }\nnewName = 'g' + g();\ntrue", false},
        {"a slash after a name that is also a keyword",
         "var of = 4;\nvar x = of / 2; var y = 1 / 2;\nnewName = name + x + y;\ntrue", false},
        {"template literal", "newName = `${name}-${counter}`; true", false},
        {"stack trace", "newName = String(new Error('x').stack).split('\\n')[1];\ntrue", false},
        {"global that can be deleted", "var window;\nnewName = name + typeof window;\ntrue", false},
    };
    for (const BothWaysCase& c : cases)
        ExpectSameBothWays(c);
}

// The first item runs as the script and ends well; the later ones fail in the function.
TEST(ScriptFunctionForm, ErrorsNameTheScriptsLine)
{
    // Errors on later items must match the script's in both message and line, so the function form
    // must report positions as lines of the script, with Windows line ends too.
    const BothWaysCase cases[] = {
        {"on the last line", "var a = 1;\nnewName = counter > 1 ? undefinedThing : name;", true},
        {"on a line with the last statement", "newName = name; if (counter > 1) missing(); counter", true},
        {"in the last statement after others", "var a = 1; newName = a + (counter > 1 ? missing() : '')", true},
        {"thrown before the last line", "var a = 1;\nif (counter == 2) throw 'bad input';\ntrue", true},
        {"in a declared function", "function f() { return counter > 1 ? nope : 1; }\nnewName = 'f' + f();\ntrue", true},
        {"a constant assigned", "var a = 1;\n  if (counter == 3) name = a;\ntrue", true},
        {"a method missing", "var p = name.split('_');\nnewName = counter > 1 ? p.reverse().joined('-') : name;\ntrue",
         true},
        {"windows line ends", "var a = 1;\r\nnewName = a +\r\n  (counter > 1 ? nothing : '');", true},
    };
    for (const BothWaysCase& c : cases)
        ExpectSameBothWays(c);
}

}  // namespace
