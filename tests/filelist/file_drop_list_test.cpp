/*
 * Tests how CFileDropListCtrl turns dropped paths into callback reports or model rows, and how
 * ResolveDesktopLink reads .desktop link files. DropTest fills a temporary folder with one
 * subfolder and three small files, and sets the list to accept files and folders through a
 * callback that records each report in order. Tests that need other behaviour change the settings
 * through SetDropSettings first. They then call ProcessDroppedPaths or InsertDroppedPath and check
 * either the recorded reports or the model's rows.
 */
#include "filelist/desktop_link_file.h"
#include "filelist/file_drop_list.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// One callback report, kept in the order the list made it; the tests compare kind with
// DroppedFolder and DroppedFile.
struct Dropped {
    QString path;
    int kind;
    bool controlHeld;
    int index;
};

class DropTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkdir("folder"));
        // A.JPG and a.jpeg differ in letter case and in extension, so the extension filter has one
        // match and one near miss.
        for (const char* name : {"A.JPG", "a.jpeg", "plain.txt"})
            Touch(name, "x");
        list.setModel(&model);
        DROPSETTINGS settings;
        settings.flags = DropAcceptFiles | DropAcceptFolders | DropUseCallback;
        // The callback reads through the pointers while it runs and keeps copies, so the records
        // hold the values passed at that moment.
        settings.callback = [this](QString* path, int* kind, void*, bool controlHeld, int index) {
            dropped.push_back({*path, *kind, controlHeld, index});
        };
        // SetDropSettings refuses DropUseCallback without a callback, so this also proves that the
        // callback was set.
        ASSERT_TRUE(list.SetDropSettings(settings));
    }

    QString Path(const QString& name) const { return temp.path() + "/" + name; }

    // An ASSERT_TRUE that fails here returns only from Touch, not from the calling test.
    void Touch(const QString& name, const QByteArray& content)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir temp;
    QStandardItemModel model;
    CFileDropListCtrl list;
    std::vector<Dropped> dropped;
};

}  // namespace

TEST_F(DropTest, ClassifiesSkipsAndReportsIndexes)
{
    // The missing path is skipped, yet it still counts for the index: the folder was dropped
    // second, so it reports index 1, not 0.
    list.ProcessDroppedPaths({Path("missing"), Path("folder"), Path("plain.txt")}, true);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0].kind, DroppedFolder);
    EXPECT_EQ(dropped[0].index, 1);
    EXPECT_TRUE(dropped[0].controlHeld);
    EXPECT_EQ(dropped[1].kind, DroppedFile);
    EXPECT_EQ(dropped[1].path, Path("plain.txt"));
}

TEST_F(DropTest, FilterExtensionIgnoresCase)
{
    DROPSETTINGS settings = list.GetDropSettings();
    settings.flags |= DropFilterExtension;
    // The match ignores case, so A.JPG passes and a.jpeg does not; the folder is reported even
    // though it has no extension.
    settings.filterExtension = ".jpg";
    ASSERT_TRUE(list.SetDropSettings(settings));
    list.ProcessDroppedPaths({Path("A.JPG"), Path("a.jpeg"), Path("folder")}, false);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0].path, Path("A.JPG"));
    EXPECT_EQ(dropped[1].kind, DroppedFolder);
}

TEST_F(DropTest, LinkFilesResolveSymbolicLinksKeepTheirPath)
{
    // The '/' signs stay unencoded, so the URL keeps the folder's path; the link is reported under
    // its target's path and as a folder.
    Touch("to-folder.desktop",
          "[Desktop Entry]\nType=Link\nName=x\nURL=file://" + QUrl::toPercentEncoding(Path("folder"), "/") + "\n");
    // An entry whose Type is not Link resolves to nothing, so the file itself is reported.
    Touch("app.desktop", "[Desktop Entry]\nType=Application\nURL=file:///etc\n");
    // A symbolic link keeps its own path but is classified by what it points to, here a folder.
    ASSERT_EQ(::symlink(QFile::encodeName(Path("folder")).constData(), QFile::encodeName(Path("link")).constData()), 0);
    list.ProcessDroppedPaths({Path("to-folder.desktop"), Path("app.desktop"), Path("link")}, false);
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(dropped[0].path, Path("folder"));
    EXPECT_EQ(dropped[0].kind, DroppedFolder);
    EXPECT_EQ(dropped[1].path, Path("app.desktop")) << "no link: the file itself";
    EXPECT_EQ(dropped[2].path, Path("link"));
    EXPECT_EQ(dropped[2].kind, DroppedFolder);
}

TEST_F(DropTest, HostileLinkFilesAreHarmless)
{
    // Each of these must resolve to nothing: a file of over 200 KiB, a URL that is not file:,
    // bytes ahead of the group header, and keys under a group other than Desktop Entry.
    Touch("huge.desktop", "[Desktop Entry]\nType=Link\nURL=file:///etc\n" + QByteArray(200 * 1024, 'x'));
    Touch("remote.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.invalid/\n");
    // The explicit length keeps the leading NUL byte, which would otherwise end the array at once.
    Touch("binary.desktop", QByteArray("\0\xff[Desktop Entry]\nType=Link\nURL=\0", 32));
    Touch("other-group.desktop", "[Other]\nType=Link\nURL=file:///etc\n");
    for (const char* name : {"huge.desktop", "remote.desktop", "binary.desktop", "other-group.desktop"})
        EXPECT_EQ(ResolveDesktopLink(Path(name)), QString()) << name;
    // A folder passed as a link file also resolves to nothing.
    EXPECT_EQ(ResolveDesktopLink(Path("folder")), QString());
}

TEST_F(DropTest, InsertingPathsWithoutCallback)
{
    DROPSETTINGS settings;
    settings.flags = DropAcceptFiles | DropUseCallback;
    EXPECT_FALSE(list.SetDropSettings(settings)) << "a callback flag needs a callback";
    settings.flags = DropAcceptFiles;
    ASSERT_TRUE(list.SetDropSettings(settings));
    // The model needs a column before rows inserted into it can hold their text.
    model.setColumnCount(1);
    // The second plain.txt is dropped as a duplicate, so two rows remain, and row 0 holds A.JPG.
    list.ProcessDroppedPaths({Path("plain.txt"), Path("plain.txt"), Path("A.JPG")}, false);
    EXPECT_EQ(model.rowCount(), 2) << "the same path twice is inserted once";
    EXPECT_EQ(model.index(0, 0).data().toString(), Path("A.JPG"));
    // -1 means nothing was inserted: a.jpg matches the existing A.JPG despite the different case.
    EXPECT_EQ(list.InsertDroppedPath(Path("a.jpg")), -1) << "the search ignores letter case";
    settings.flags |= DropAllowDuplicates;
    list.SetDropSettings(settings);
    // With DropAllowDuplicates the same path is inserted again, and the call returns its row, 0.
    EXPECT_EQ(list.InsertDroppedPath(Path("A.JPG")), 0);
    EXPECT_EQ(model.rowCount(), 3);
}
