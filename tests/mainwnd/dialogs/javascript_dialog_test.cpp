/*
 * Tests the JavaScript rename dialog. Test runs go through the button with id 1262, and the result
 * is read back with GetTestResult. Message boxes are caught by QuietJavaScriptDialog, which
 * records their texts so tests can check them without a modal box blocking. The script engine is
 * started once for the whole program by a global test environment, and each test gets a new dialog
 * as a fixture member.
 */
#include "dialog_test_support.h"

#include "mainwnd/dialogs/javascript_dialog.h"

#include "platform/profile_store.h"
#include "script/script_engine.h"

#include <Qsci/qsciscintilla.h>

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Records each message box text and answers 1 without showing anything, so a test run never waits
// on a modal box.
class QuietJavaScriptDialog : public CJavaScriptDialog {
public:
    QStringList messages;

protected:
    quint32 ShowMessageBox(const QString& text, quint32) override
    {
        messages.append(text);
        return 1;
    }
};

// The engine runs from the program's start to its end, as in Quillmark: it cannot start again once
// stopped, which a suite that stopped it would ask of it when its tests are repeated.
class ScriptEngineEnvironment : public testing::Environment {
public:
    void SetUp() override { StartScriptEngine(); }
    void TearDown() override { StopScriptEngine(); }
};

// Registered during static initialization, so gtest starts the engine before the first test and
// stops it after the last, and owns the environment object.
const auto* const kEngine = testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment);

class JavaScriptDialog : public testing::Test {
protected:
    // Sets the script and the test name, presses the test-run button and returns whatever the
    // result field then holds.
    QString RunTest(const QString& script, const QString& testName)
    {
        m_dialog.SetScript(script);
        m_dialog.SetTestName(testName);
        ClickControl(&m_dialog, 1262);
        return m_dialog.GetTestResult();
    }

    QuietJavaScriptDialog m_dialog;
};

}  // namespace

TEST_F(JavaScriptDialog, TestRunShowsTheNewNameAndLocation)
{
    // The script sets only the base name, and the extension of "photo.jpg" is kept, giving
    // "x.jpg".
    EXPECT_EQ(RunTest(QStringLiteral("newName = 'x';"), QStringLiteral("photo.jpg")), QStringLiteral("x.jpg"));
    m_dialog.SetNewLocation(QStringLiteral("/base"));
    // For "/a/b.txt" the name is "b" and counter is 1, so the new name is "b-1.txt" in the
    // original folder "/a". The script's newLocation is appended after the arrow.
    EXPECT_EQ(
        RunTest(QStringLiteral("newName = name + '-' + counter; newLocation = '/c';"), QStringLiteral("/a/b.txt")),
        QStringLiteral("/a/b-1.txt  ---> [新位置: /c]"));
    EXPECT_TRUE(m_dialog.messages.isEmpty()) << m_dialog.messages.join(QLatin1Char('\n')).toStdString();
    SaveDialogScreenshot(&m_dialog, QStringLiteral("javascript"));
}

TEST_F(JavaScriptDialog, ErrorsAndMissingInputAreReported)
{
    RunTest(QStringLiteral("newName = 'x';"), QStringLiteral("photo.jpg"));
    // A syntax error gives one error message and leaves the earlier "x.jpg" in the result field.
    RunTest(QStringLiteral("newName = ;"), QStringLiteral("photo.jpg"));
    ASSERT_EQ(m_dialog.messages.size(), 1);
    EXPECT_TRUE(m_dialog.messages[0].startsWith(QStringLiteral("Javascript 错误:\r\n\r\n")));
    EXPECT_EQ(m_dialog.GetTestResult(), QStringLiteral("x.jpg")) << "the result field stays";

    // A script and a test name that hold only whitespace count as empty, and each gives its own
    // message.
    RunTest(QStringLiteral("  \n "), QStringLiteral("photo.jpg"));
    RunTest(QStringLiteral("newName = 'x';"), QStringLiteral("   "));
    ASSERT_EQ(m_dialog.messages.size(), 3);
    EXPECT_EQ(m_dialog.messages[1], QStringLiteral("输入 JavaScript 代码。"));
    EXPECT_EQ(m_dialog.messages[2], QStringLiteral("输入“从名称”来测试代码。"));
}

TEST_F(JavaScriptDialog, OkTakesTheEditorTextCancelKeepsTheScript)
{
    m_dialog.SetScript(QStringLiteral("old"));
    m_dialog.open();
    Control<QsciScintilla>(&m_dialog, 1260)->setText(QStringLiteral("newName = '新';"));
    Control<QLineEdit>(&m_dialog, 1261)->setText(QStringLiteral("a.txt"));
    // Cancel (id 2) keeps the old script, but the test name typed in field 1261 is kept anyway.
    ClickControl(&m_dialog, 2);
    EXPECT_EQ(m_dialog.GetScript(), QStringLiteral("old"));
    EXPECT_EQ(m_dialog.GetTestName(), QStringLiteral("a.txt"));

    m_dialog.open();
    // The editor still holds the text typed before Cancel, and OK makes it the script.
    ClickControl(&m_dialog, 1);
    EXPECT_EQ(m_dialog.GetScript(), QStringLiteral("newName = '新';"));
}

TEST(JavaScriptDialogWindow, PlacementIsSavedAndTheMinimumSizeHolds)
{
    auto profile = ProfileStore::openUserProfile();
    // The stored placement "1,2,x" cannot be parsed, yet the dialog must still open and then save
    // a full placement.
    profile->writeString(QStringLiteral("Javascript Window"), QStringLiteral("WindowPlacement"),
                         QStringLiteral("1,2,x"));
    {
        CJavaScriptDialog dialog;
        dialog.show();
        // Resizing to 100 x 100 is limited by the minimum size of 560 x 500.
        dialog.resize(100, 100);
        EXPECT_GE(dialog.width(), 560);
        EXPECT_GE(dialog.height(), 500);
        dialog.setGeometry(40, 50, 700, 600);
    }
    // After the dialog is destroyed the placement holds six numbers: entries 2 minus 0 and 3 minus
    // 1 give the 700 x 600 size set above, and entry 4 is "1".
    const QStringList numbers =
        profile->string(QStringLiteral("Javascript Window"), QStringLiteral("WindowPlacement")).split(QLatin1Char(','));
    ASSERT_EQ(numbers.size(), 6);
    EXPECT_EQ(numbers[2].toInt() - numbers[0].toInt(), 700);
    EXPECT_EQ(numbers[3].toInt() - numbers[1].toInt(), 600);
    EXPECT_EQ(numbers[4], QStringLiteral("1"));
}
