/*
 * Checks the registry-style store that backs program settings, with every test pointed at a fresh
 * temporary folder through QMK_CONFIG_DIR. Values written with the key path are read back through
 * ProfileStore and ReadRegistryString, and the read functions are checked at their limits: string
 * length, embedded zeros, DWORD text and the machine hive.
 */
#include "app/core/registry_access.h"

#include "platform/profile_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test gets its own QTemporaryDir, so values never carry over between tests; TearDown clears
// the variable so later tests in the binary use their normal store.
class RegistryAccessTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("QMK_CONFIG_DIR", QFile::encodeName(dir.path())); }
    void TearDown() override { qunsetenv("QMK_CONFIG_DIR"); }
    QTemporaryDir dir;
};

TEST_F(RegistryAccessTest, ProfileKeyIsTheUserProfile)
{
    ASSERT_TRUE(WriteRegistryString(QStringLiteral("Software\\Korvath Software\\Quillmark"),
                                    QStringLiteral("rename_sleep_test"), QStringLiteral("1")));
    // Written with different letter case and a Settings subkey, yet read back below through the
    // same user profile, so key paths match without regard to case.
    ASSERT_TRUE(WriteRegistryString(QStringLiteral("software\\korvath software\\quillmark\\Settings"),
                                    QStringLiteral("last_path_selected"), QStringLiteral("/home/ann")));
    auto profile = ProfileStore::openUserProfile();
    EXPECT_EQ(profile->string({}, QStringLiteral("rename_sleep_test")), QStringLiteral("1"));
    EXPECT_EQ(profile->string(QStringLiteral("Settings"), QStringLiteral("last_path_selected")),
              QStringLiteral("/home/ann"));
    QString text = QStringLiteral("unchanged");
    EXPECT_TRUE(ReadRegistryString(QStringLiteral("Software\\Korvath Software\\Quillmark"),
                                   QStringLiteral("rename_sleep_test"), text));
    EXPECT_EQ(text, QStringLiteral("1"));
    // A failed read must leave its output untouched, so the text is reset to a known value first.
    text = QStringLiteral("unchanged");
    EXPECT_FALSE(
        ReadRegistryString(QStringLiteral("Software\\Korvath Software\\Quillmark"), QStringLiteral("missing"), text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST_F(RegistryAccessTest, StringLimitsDwordsAndHives)
{
    const QString key = QStringLiteral("Software\\Other\\App");
    // Writes always succeed, but reads fail from 1023 characters up: 0 and 1022 read back, 1023
    // and 5000 do not.
    const struct {
        int length;
        bool readable;
    } cases[] = {{0, true}, {1022, true}, {1023, false}, {5000, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteRegistryString(key, QStringLiteral("v"), QString(c.length, u'x')));
        QString text;
        EXPECT_EQ(ReadRegistryString(key, QStringLiteral("v"), text), c.readable) << c.length;
    }
    // A value with an embedded zero reads back only up to the zero, giving "ab".
    ASSERT_TRUE(
        WriteRegistryString(key, QStringLiteral("zero"), QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")));
    QString text;
    ASSERT_TRUE(ReadRegistryString(key, QStringLiteral("zero"), text));
    EXPECT_EQ(text, QStringLiteral("ab"));

    // A DWORD read parses the stored text, so the largest 32-bit value, 4294967295, comes back
    // whole.
    ASSERT_TRUE(WriteRegistryString(key, QStringLiteral("n"), QStringLiteral("4294967295")));
    quint32 number = 7;
    EXPECT_TRUE(ReadRegistryDword(key, QStringLiteral("n"), number));
    EXPECT_EQ(number, 4294967295u);
    number = 7;
    // Text that is not a number makes the read fail and leaves the output at 7.
    EXPECT_FALSE(ReadRegistryDword(key, QStringLiteral("zero"), number));
    EXPECT_EQ(number, 7u);

    // The machine hive is separate from the user's, and its 32-bit view is redirected.
    ASSERT_TRUE(WriteMachineRegistryString(key, QStringLiteral("m"), QStringLiteral("64")));
    ASSERT_TRUE(WriteMachineRegistryString32(key, QStringLiteral("m"), QStringLiteral("32")));
    // The user-hive read does not see a value written only to the machine hive.
    EXPECT_FALSE(ReadRegistryString(key, QStringLiteral("m"), text));
    ASSERT_TRUE(ReadMachineRegistryString(key, QStringLiteral("m"), text));
    EXPECT_EQ(text, QStringLiteral("64"));
    // The 32-bit write lands under the WOW6432Node path, where an ordinary machine read finds it,
    // while the plain path keeps "64".
    ASSERT_TRUE(
        ReadMachineRegistryString(QStringLiteral("Software\\WOW6432Node\\Other\\App"), QStringLiteral("m"), text));
    EXPECT_EQ(text, QStringLiteral("32"));
}
