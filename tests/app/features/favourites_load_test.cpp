/*
 * Tests saving and loading favourites files through FakeFavouritesWindow, which records every
 * window effect in order as a "verb argument" line in calls. Assertions compare that whole list,
 * so they check both which effects happen and their order. The fake returns `current` from
 * CurrentSetup as the setup a save writes, and keeps the last ApplySetup argument in `applied`. A
 * load overwrites `applied`, and a refused load must leave it alone. Each test gets a fresh
 * temporary directory, and path() builds every file name inside it.
 */
#include "app/favourites/favourite_setup.h"
#include "app/favourites/favourites_file.h"
#include "app/favourites/favourites_load.h"
#include "app/favourites/favourites_window.h"
#include "app/settings/preference_set.h"
#include "hostile_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FakeFavouritesWindow : public FavouritesWindow {
public:
    FavouriteSetup CurrentSetup() override { return current; }
    void ApplySetup(const FavouriteSetup& setup) override { applied = setup; }
    QString SelectedFolderPath() override { return selectedFolder; }
    // A folder counts as selected only when the string is non-empty, so clearing selectedFolder
    // stands for a tree with nothing selected.
    bool HasSelectedFolder() override { return !selectedFolder.isEmpty(); }
    void ExpandTreeToPath(const QString& folder) override
    {
        calls.append("expand " + folder);
        // Expanding also makes the folder the selection, so HasSelectedFolder returns true after
        // an expand.
        selectedFolder = folder;
    }
    // Unlike expand, select only records the call and leaves selectedFolder unchanged.
    void SelectPathInTree(const QString& folder) override { calls.append("select " + folder); }
    void AddRecentFile(const QString& path) override { calls.append("recent " + path); }
    void ShowCurrentFavourite(const QString& fileName, const QString& windowTitle) override
    {
        calls.append("show " + fileName + " / " + windowTitle);
    }
    void ShowError(const QString& message) override { calls.append("error " + message); }

    FavouriteSetup current;
    FavouriteSetup applied;
    QString selectedFolder;
    QStringList calls;
};

class FavouritesLoadTest : public ::testing::Test {
protected:
    // Builds a name inside the temporary directory; for example "set.qmk" becomes "<tmp>/set.qmk".
    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }
    QTemporaryDir m_dir;
    FakeFavouritesWindow window;
    PreferenceSet preferences;
};

}  // namespace

TEST_F(FavouritesLoadTest, SaveStoresTheTreeFolderAndShowsTheFile)
{
    window.current.criteria.add.prefix = QStringLiteral("p_");
    window.selectedFolder = QStringLiteral("/home/u/Pictures");
    preferences.favouritePath = path("set.qmk");
    ASSERT_TRUE(SaveFavourites(window, preferences, path("set.qmk")));
    // The recent-file entry gets the full path and comes before show, and the title uses only the
    // file name: "Quillmark - set.qmk".
    EXPECT_EQ(window.calls, QStringList({"recent " + path("set.qmk"), "show set.qmk / Quillmark - set.qmk"}));

    // Reading the file back shows that the stored folder is the tree's selected folder.
    const FavouriteSetup read = ReadFavouritesFile(path("set.qmk"));
    EXPECT_EQ(read.storedFolder, QStringLiteral("/home/u/Pictures"));
    EXPECT_EQ(read.criteria.add.prefix, QStringLiteral("p_"));
}

TEST_F(FavouritesLoadTest, FailedSaveIsShownAndNotReportedAsSaved)
{
    // The folder "missing" is never created, so the write fails and the expected reason is the
    // system's message.
    preferences.favouritePath = path("missing/set.qmk");
    EXPECT_FALSE(SaveFavourites(window, preferences, path("missing/set.qmk")));
    EXPECT_EQ(window.calls, QStringList {"error File " + path("missing/set.qmk")
                                         + " could not be saved. The system cannot find the file specified."});
}

// What the file cannot hold whole is refused, not cut; the old file stays as it was.
TEST_F(FavouritesLoadTest, SetUpTooLargeForTheFileIsRefusedWithItsReason)
{
    window.current.criteria.add.prefix = QStringLiteral("old");
    // This first save must succeed, so that each refused save below can be checked against its
    // "old" prefix.
    ASSERT_TRUE(SaveFavourites(window, preferences, path("set.qmk")));
    FavouriteSetup longScript = window.current;
    // 10,000 pieces of 900 base64 characters hold 6,750,000 bytes of script.
    longScript.criteria.scriptText = QString(6'750'001, u'x');
    FavouriteSetup manyPairs = window.current;
    TRANSLATIONPAIR pair;
    pair.sourceCodes = QStringLiteral("65");
    pair.targetCodes = QStringLiteral("97");
    // 501 pairs, one more than the 500 named in the expected reason.
    for (int i = 0; i < 501; ++i)
        manyPairs.criteria.translations.append(pair);
    // Each case refers to its setup, and both setups outlive the loop.
    const struct {
        const FavouriteSetup& setup;
        const char* reason;
    } cases[] = {
        {longScript, "The JavaScript renaming script is too long to be stored."},
        {manyPairs, "More than 500 character translations cannot be stored."},
    };
    for (const auto& c : cases) {
        window.calls.clear();
        window.current = c.setup;
        EXPECT_FALSE(SaveFavourites(window, preferences, path("set.qmk")));
        EXPECT_EQ(window.calls, QStringList {"error File " + path("set.qmk") + " could not be saved. " + c.reason});
        // After each refusal the file still reads back as the first save, so a refused save
        // neither overwrites nor shortens it.
        EXPECT_EQ(ReadFavouritesFile(path("set.qmk")).criteria.add.prefix, QStringLiteral("old"));
    }
}

namespace {

// Runs the same fixture once for each entry of kHostileFiles.
class HostileFavouritesFile : public FavouritesLoadTest, public ::testing::WithParamInterface<HostileFileCase> { };

}  // namespace

TEST_P(HostileFavouritesFile, RefusedWithAReasonAndNothingChanges)
{
    // Puts a non-regular file of this case's kind at the path, and stops the test if that fails.
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, path("set.qmk")));
    // These preset values must survive a refused load: neither the applied setup nor the favourite
    // path may change.
    window.applied.criteria.add.prefix = QStringLiteral("kept");
    preferences.favouritePath = path("before.qmk");
    LoadFavourites(window, preferences, path("set.qmk"), true);
    EXPECT_EQ(window.calls,
              QStringList {"error File " + path("set.qmk") + " could not be opened. It is not a regular file."});
    EXPECT_EQ(window.applied.criteria.add.prefix, QStringLiteral("kept"));
    EXPECT_EQ(preferences.favouritePath, path("before.qmk"));
}

// Names each instance after its case, so a failure shows which kind of file was involved.
INSTANTIATE_TEST_SUITE_P(Files, HostileFavouritesFile, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FavouritesLoadTest, LoadingAMissingFileResetsAndKeepsTheFavouritePath)
{
    preferences.favouritePath = path("gone.qmk");
    window.applied.criteria.add.prefix = QStringLiteral("left over");
    LoadFavourites(window, preferences, path("gone.qmk"), true);
    // A missing file is not an error: the default setup, with an empty prefix, replaces what was
    // applied, and there is no recent-file entry.
    EXPECT_TRUE(window.applied.criteria.add.prefix.isEmpty());
    EXPECT_EQ(preferences.favouritePath, path("gone.qmk"));
    EXPECT_EQ(window.calls, QStringList {"show gone.qmk / Quillmark - gone.qmk"});

    preferences.favouritePath.clear();
    window.calls.clear();
    LoadFavourites(window, preferences, QString(), true);
    // With no path the title has no " - name" part, and the empty file name leaves two spaces
    // after "show".
    EXPECT_EQ(window.calls, QStringList {"show  / Quillmark"});
}

TEST_F(FavouritesLoadTest, StoredFolderIsSelectedOnlyWhenAsked)
{
    FavouriteSetup setup;
    setup.storedFolder = QStringLiteral("/data/photos");
    // An arbitrary marker value that shows the file's setup was the one applied.
    setup.criteria.caseChange.mode = 2;
    ASSERT_TRUE(WriteFavouritesFile(path("f.qmk"), setup));

    preferences.storeFavouritePathnames = 1;
    LoadFavourites(window, preferences, path("f.qmk"), true);
    EXPECT_EQ(preferences.favouritePath, path("f.qmk"));
    EXPECT_EQ(window.applied.criteria.caseChange.mode, 2);
    // With selectStoredFolder true, the stored folder is expanded after the show, and expanding
    // also selects it.
    EXPECT_EQ(window.calls,
              QStringList({"recent " + path("f.qmk"), "show f.qmk / Quillmark - f.qmk", "expand /data/photos"}));

    // Not asked: the folder is selected only when the tree has none.
    window.calls.clear();
    window.selectedFolder.clear();
    LoadFavourites(window, preferences, path("f.qmk"), false);
    // With false, a tree that has no selection gets the stored folder selected without expanding.
    EXPECT_EQ(window.calls.last(), QStringLiteral("select /data/photos"));
    window.calls.clear();
    window.selectedFolder = QStringLiteral("/elsewhere");
    LoadFavourites(window, preferences, path("f.qmk"), false);
    // With false and a folder already selected, the selection is kept.
    EXPECT_FALSE(window.calls.last().startsWith("select"));

    // A network path from Windows is never looked for in the tree.
    setup.storedFolder = QStringLiteral("\\\\server\\share");
    ASSERT_TRUE(WriteFavouritesFile(path("f.qmk"), setup));
    window.calls.clear();
    window.selectedFolder.clear();
    LoadFavourites(window, preferences, path("f.qmk"), true);
    // Only the recent and show entries remain; neither expand nor select is called for the
    // "\\server\share" form.
    EXPECT_EQ(window.calls.size(), 2);
}
