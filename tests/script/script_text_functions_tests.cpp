/*
 * Checks the text functions scripts can call: regEx, setEnv and getEnv, clipboard and alert. Each
 * is checked through EvaluateScriptExpression, so a result reads as text:, undefined or throws:.
 * The environment tests also read AppPaths::userEnvironment and start a shell with
 * StartDetachedProcess to see what a started program inherits. The clipboard test installs a
 * FakeScriptDataProvider for its duration.
 */
#include "script_test_support.h"

#include "wait_until.h"

#include "platform/app_paths.h"
#include "platform/detached_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ScriptRegEx, Replaces)
{
    // The result is the replacement with markers \1 to \9 filled from groups, not the input with
    // the match replaced: 'abc' against '(a)(b)?(z)?' gives \3-b-a without the c. No match, or an
    // empty replacement, gives the input back, and a marker for a group that did not match stays
    // as written. Text copied from a group is not read for markers again, and \10 is \1 followed
    // by 0, so the a1b2 case ends in a0.
    const std::pair<const char*, const char*> cases[] = {
        {R"(regEx('IMG_1234', 'IMG_(\\d+)', 'Photo \\1'))", "text:Photo 1234"},
        {R"(regEx('abc', '(x)', 'y'))", "text:abc"},
        {R"(regEx('abc', 'b', ''))", "text:abc"},
        {R"(regEx('abc', 'ABC', 'x'))", "text:abc"},
        {R"(regEx('abc', 'ABC', 'x', true))", "text:abc"},
        {R"(regEx('abc', '(a)(b)?(z)?', '\\3-\\2-\\1'))", "text:\\3-b-a"},
        {R"(regEx('abc', '(a)(x)?', '[\\2]'))", "text:[\\2]"},
        {R"(regEx('x\\2y', '(x\\\\2)(y)', '\\1|\\2'))", "text:x\\2|y"},
        {R"(regEx('a1b2', '(\\w)(\\d)(\\w)(\\d)', '\\4\\3\\2\\1\\10'))", "text:2b1aa0"},
        {R"(regEx('日本語', '本', 'ok'))", "text:ok"},
        {R"(regEx('(', '(', 'x'))", "throws:ERROR: regex did not compile '(': missing closing parenthesis\n"},
        {R"(regEx('a', 'b'))", "throws:'regEx' function, bad parameters"},
        {R"(regEx('a', 'b', 'c', true, 5))", "throws:'regEx' function, bad parameters"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression)), QString::fromUtf8(expected)) << expression;
}

TEST(ScriptRegEx, TenGroupsOverflowTheOffsets)
{
    // Eleven groups do not fit: the match counts, but no marker is filled in.
    EXPECT_EQ(EvaluateScriptExpression(
                  QStringLiteral(R"(regEx('abcdefghijk', '(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)', '\\1\\2'))")),
              QStringLiteral("text:\\1\\2"));
}

TEST(ScriptEnvironment, ScriptsSetTheEnvironmentOfStartedProgramsOnly)
{
    // What scripts set lives as long as the process: each run sets names of its own.
    static int run = 0;
    const QString own = QStringLiteral("QMK_SCRIPT_OWN_%1").arg(++run);
    const QString real = QStringLiteral("QMK_SCRIPT_REAL_%1").arg(run);
    // Only the real variable is put into the process environment, so getEnv can be seen reading
    // it.
    qputenv(real.toLatin1().constData(), "real value");
    // setEnv gives back the value as text, the number 12 included. A variable set to an empty
    // value still reads as empty, while a name never set makes getEnv throw. An empty name, or one
    // holding =, cannot be set.
    const std::pair<QString, QString> cases[] = {
        {"setEnv('" + own + "', 'mine')", "text:mine"},
        {"getEnv('" + own + "')", "text:mine"},
        {"getEnv('" + real + "')", "text:real value"},
        {"setEnv('" + real + "', '')", "text:"},
        {"getEnv('" + real + "')", "text:"},
        {"setEnv('QMK_SCRIPT_NUMBER', 12)", "text:12"},
        {"getEnv('QMK_SCRIPT_MISSING')", "throws:'getEnv' function error: cannot get environment variable"},
        {"setEnv('', 'x')", "throws:'setEnv' function error: unable to set environment variable"},
        {"setEnv('A=B', 'x')", "throws:'setEnv' function error: unable to set environment variable"},
        {"setEnv('A')", "throws:'setEnv' function, bad parameters"},
        {"getEnv()", "throws:'getEnv' function, bad parameters"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(EvaluateScriptExpression(expression), expected) << expression.toStdString();
    // The process's own environment, which other threads read without a lock, is left as it was.
    EXPECT_FALSE(qEnvironmentVariableIsSet(own.toLatin1().constData()));
    EXPECT_EQ(qgetenv(real.toLatin1().constData()), QByteArray("real value"));
    // Started programs get the script's values as NAME=value entries, the empty value replacing
    // the real one.
    const QByteArrayList started = AppPaths::userEnvironment();
    EXPECT_TRUE(started.contains(own.toLatin1() + "=mine"));
    EXPECT_TRUE(started.contains(real.toLatin1() + "="));
    EXPECT_FALSE(started.contains(real.toLatin1() + "=real value"));
}

TEST(ScriptEnvironment, StartedProgramSeesWhatAScriptSet)
{
    ASSERT_EQ(EvaluateScriptExpression(QStringLiteral("setEnv('QMK_SCRIPT_CHILD', 'from 脚本')")),
              QStringLiteral("text:from 脚本"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString printed = folder.filePath(QStringLiteral("printed"));
    // With sh -c the argument after the command text becomes $0, so the shell writes printed.part
    // and then renames it to printed, and the file appears only once its text is complete.
    ASSERT_EQ(StartDetachedProcess(
                  QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("printf %s \"$QMK_SCRIPT_CHILD\" > \"$0.part\" && mv \"$0.part\" \"$0\""), printed}),
              0);
    // The program is nobody's child: its output file says it has ended.
    ASSERT_TRUE(WaitUntil([&printed] { return QFile::exists(printed); }));
    QFile output(printed);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    // The non-ASCII value comes through the child's environment and back in the file as UTF-8.
    EXPECT_EQ(QString::fromUtf8(output.readAll()), QStringLiteral("from 脚本"));
}

TEST(ScriptUserFunctions, ClipboardAndAlert)
{
    FakeScriptDataProvider provider;
    provider.clipboard = QStringLiteral("clip 文字");
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("clipboard()")), QStringLiteral("text:clip 文字"));
    // clipboard takes no arguments; passing any makes it throw.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("clipboard(1)")),
              QStringLiteral("throws:'clipboard' function, bad parameters"));
    // alert shows only its first argument and gives undefined; called with no argument it shows
    // the text undefined, as the recorded alerts show.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("alert('hello', 'ignored')")), QStringLiteral("undefined"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("alert()")), QStringLiteral("undefined"));
    EXPECT_EQ(provider.alerts, QStringList({QStringLiteral("hello"), QStringLiteral("undefined")}));
}

}  // namespace
