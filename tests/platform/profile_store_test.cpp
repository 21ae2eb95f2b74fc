#include "platform/profile_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ProfileStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Korvath Software/Quillmark.conf")); }
};

TEST_F(ProfileStoreTest, ValuesSurviveReopening)
{
    {
        ProfileStore store(path());
        EXPECT_TRUE(store.writeString(QStringLiteral("Settings"), QStringLiteral("last_path_selected"),
                                      QStringLiteral("/home/ann/Bilder, 2024")));
        EXPECT_TRUE(store.writeInteger(QStringLiteral("Main Window"), QStringLiteral("列 3"), 5000000000LL));
        EXPECT_TRUE(store.writeBinary(QStringLiteral("Main Window"), QStringLiteral("WindowPlacement"),
                                      QByteArray("\0\1\2\xff", 4)));
        EXPECT_TRUE(store.writeString({}, QStringLiteral("rename_sleep_test"), QStringLiteral("1")));
    }
    ProfileStore store(path());
    EXPECT_EQ(store.string(QStringLiteral("Settings"), QStringLiteral("last_path_selected")),
              QStringLiteral("/home/ann/Bilder, 2024"));
    EXPECT_EQ(store.integer(QStringLiteral("Main Window"), QStringLiteral("列 3"), 0), 5000000000LL);
    EXPECT_EQ(*store.readBinary(QStringLiteral("Main Window"), QStringLiteral("WindowPlacement")),
              QByteArray("\0\1\2\xff", 4));
    EXPECT_TRUE(store.hasValue({}, QStringLiteral("rename_sleep_test")));
    EXPECT_FALSE(store.hasValue(QStringLiteral("Settings"), QStringLiteral("rename_sleep_test")));
    EXPECT_FALSE(store.readString(QStringLiteral("Settings"), QStringLiteral("missing")).has_value());
    EXPECT_EQ(store.integer(QStringLiteral("Settings"), QStringLiteral("last_path_selected"), 7), 7);
}

TEST_F(ProfileStoreTest, KeyPathsAndOddValueNames)
{
    ProfileStore store(path());
    const QString key = QStringLiteral("Software\\Classes\\CLSID\\{1234}");
    const QStringList names = {QString(), QStringLiteral("a/b"), QStringLiteral("c\\d"), QStringLiteral("100%"),
                               QStringLiteral("%")};
    for (const QString& name : names)
        ASSERT_TRUE(store.writeString(key, name, QStringLiteral("v:") + name));
    ProfileStore reopened(path());
    for (const QString& name : names)
        EXPECT_EQ(reopened.string(key, name), QStringLiteral("v:") + name) << name.toStdString();
    EXPECT_EQ(reopened.valueNames(key).size(), names.size());
    EXPECT_EQ(reopened.subSections(QStringLiteral("Software\\Classes")), QStringList {QStringLiteral("CLSID")});
    EXPECT_TRUE(reopened.hasSection(QStringLiteral("Software\\Classes")));
}

TEST_F(ProfileStoreTest, HandEditedValuesWithCommas)
{
    QDir().mkpath(dir.filePath(QStringLiteral("Korvath Software")));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Main%20Window]\nwidths=10,20,30\nquoted=\"a, b\"\n");
    file.close();
    ProfileStore store(path());
    EXPECT_EQ(store.string(QStringLiteral("Main Window"), QStringLiteral("widths")), QStringLiteral("10,20,30"));
    EXPECT_EQ(store.string(QStringLiteral("Main Window"), QStringLiteral("quoted")), QStringLiteral("a, b"));
    ASSERT_TRUE(store.writeString(QStringLiteral("Main Window"), QStringLiteral("widths"), QStringLiteral("1,2")));
    EXPECT_EQ(ProfileStore(path()).string(QStringLiteral("Main Window"), QStringLiteral("widths")),
              QStringLiteral("1,2"));
}

TEST_F(ProfileStoreTest, RemovingValuesAndSections)
{
    ProfileStore store(path());
    store.writeString(QStringLiteral("A\\B"), QStringLiteral("x"), QStringLiteral("1"));
    store.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
    store.writeString(QStringLiteral("C"), QStringLiteral("z"), QStringLiteral("3"));
    EXPECT_TRUE(store.removeValue(QStringLiteral("A"), QStringLiteral("missing")));
    EXPECT_TRUE(store.removeValue(QStringLiteral("A"), QStringLiteral("y")));
    EXPECT_TRUE(store.hasSection(QStringLiteral("A")));
    EXPECT_TRUE(store.removeSection(QStringLiteral("A")));
    ProfileStore reopened(path());
    EXPECT_FALSE(reopened.hasSection(QStringLiteral("A")));
    EXPECT_FALSE(reopened.hasValue(QStringLiteral("A\\B"), QStringLiteral("x")));
    EXPECT_TRUE(reopened.hasValue(QStringLiteral("C"), QStringLiteral("z")));
}

TEST_F(ProfileStoreTest, UnwritableFileReportsFailure)
{
    // A file where the folder should be stops even root.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProfileStore store(dir.filePath(QStringLiteral("blocker/store.conf")));
    EXPECT_FALSE(store.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
}
