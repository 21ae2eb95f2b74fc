/*
 * Runs one script expression per check through EvaluateScriptExpression, which reports the outcome
 * as a kind and a value joined by a colon: "text:", "number:" or "throws:" with the error message.
 * The item's fields appear to scripts as global variables. The checks cover reading them, how some
 * values are derived, which ones refuse assignment and with what message, that they survive delete
 * and redeclaration, and that output variables store whatever they are given as text.
 * VariablesItem changes name, extension and subfolder, so the original and new values can be told
 * apart.
 */
#include "script_test_support.h"

#include <gtest/gtest.h>

namespace {

ScriptItemInfo VariablesItem()
{
    // SampleItem supplies the original values ("photo", "jpg", counter 3), which origName, origExt
    // and counter still read.
    ScriptItemInfo item = SampleItem();
    item.name = QStringLiteral("edited");
    // Given with a leading dot, the extension reads back without it: ".png" gives "png".
    item.extension = QStringLiteral(".png");
    // The subfolder gains a trailing separator when read: "/sub" gives "/sub/".
    item.subfolder = QStringLiteral("/sub");
    return item;
}

TEST(ScriptVariables, ReadTheItem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"name", "text:edited"},
        {"origName", "text:photo"},
        {"ext", "text:png"},
        {"origExt", "text:jpg"},
        {"counter", "number:3"},
        {"subDir", "text:/sub/"},
        {"newName", "text:edited"},
        {"newExt", "text:png"},
        {"newLocation", "text:"},
        {"location", "throws:'location' variable is not available. Set location in \"New Location (13)\" in Quillmark"},
        // The same variables seen as properties of the global object, and from a function of the script.
        {"globalThis.name + this.counter + window.origExt", "text:edited3jpg"},
        {"(function () { return subDir + origName; })()", "text:/sub/photo"},
        {"typeof name + Object.keys(globalThis).includes('ext')", "text:stringtrue"},
    };
    // Streaming the expression makes a failing case name itself in the test output.
    for (const auto& [expression, expected] : cases) {
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), VariablesItem()), QString::fromUtf8(expected))
            << expression;
    }
}

TEST(ScriptVariables, CounterIsUnsigned)
{
    ScriptItemInfo item = SampleItem();
    item.counter = -1;
    // A counter of -1 reads back as its 32-bit unsigned value: 2^32 - 1 = 4294967295.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("counter"), item), QStringLiteral("number:4294967295"));
}

TEST(ScriptVariables, LocationEndsInSeparator)
{
    ScriptItemInfo item = SampleItem();
    // A location given without a trailing separator gets one, and newLocation starts out equal to
    // it.
    item.location = QStringLiteral("/target");
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("location + '|' + newLocation"), item),
              QStringLiteral("text:/target/|/target/"));
}

TEST(ScriptVariables, ConstantsRefuseAssignment)
{
    const std::pair<const char*, const char*> cases[] = {
        {"name", " is a constant, its value can not be changed. To change object's name use newName."},
        {"ext", " is a constant, its value can not be changed. To change object's extension use newExt."},
        {"location", " is a constant, its value can not be changed. To change object's location use newLocation."},
        {"origName", " is a constant, its value can not be changed."},
        {"origExt", " is a constant, its value can not be changed."},
        {"counter", " is a constant, its value can not be changed."},
        {"subDir", " is a constant, its value can not be changed."},
    };
    for (const auto& [variable, reason] : cases) {
        // Called without an item. The expected text is "throws:" plus the name plus the reason,
        // for example "throws:counter is a constant, its value can not be changed."
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(variable) + QStringLiteral(" = 'x'")),
                  QStringLiteral("throws:") + QString::fromUtf8(variable) + QString::fromUtf8(reason));
    }
}

TEST(ScriptVariables, SurviveDeletionAndRedeclaration)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[delete name, delete newName, name, newName].join()", "text:false,false,edited,edited"},
        {"eval('var counter; var newExt;'), counter + newExt", "text:3png"},
    };
    // delete returns false and leaves the value in place, and a var redeclaration in eval does not
    // reset it, so counter + newExt is 3 + "png" = "3png".
    for (const auto& [expression, expected] : cases) {
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), VariablesItem()), QString::fromUtf8(expected))
            << expression;
    }
}

TEST(ScriptVariables, OutputsTakeAnyValueAsText)
{
    // Assigning the number 42 to newExt stores the string "42", so newExt + typeof newExt gives
    // "42" + "string".
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("(newExt = 42, newExt + typeof newExt)")),
              QStringLiteral("text:42string"));
    // An ordinary global that the script creates keeps its number type; only the item's output
    // variables turn values into text.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("(ownGlobal = 5, ownGlobal)")), QStringLiteral("number:5"));
}

}  // namespace
