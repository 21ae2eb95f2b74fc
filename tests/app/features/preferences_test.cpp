/*
 * Tests how preferences are read from and written to the INI file and the profile store, at start
 * and at exit. FakePreferencesWindow records calls as text, answers every question with answerYes,
 * and writes favouritePath into the same PreferenceSet that the code under test holds, as a real
 * window's load and save would. Each test starts from defaults in an empty temporary directory.
 * The fixture points the INI file at config/Quillmark/Quillmark.ini but does not create it, and
 * the profile lives at Quillmark.conf. LoadPreferences runs at start and SavePreferencesOnExit at
 * the end, and tests check their call order, values and error messages.
 */
#include "app/core/ini_file.h"
#include "app/settings/preference_set.h"
#include "app/settings/preferences_startup.h"
#include "app/settings/preferences_window.h"
#include "app/settings/profile_reset.h"
#include "file_contents.h"
#include "hostile_files.h"
#include "platform/profile_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FakePreferencesWindow : public PreferencesWindow {
public:
    // The reference is the fixture's PreferenceSet, the same object passed to LoadPreferences, so
    // changes made by the fake are seen by the code under test.
    explicit FakePreferencesWindow(PreferenceSet& preferences) : m_preferences(preferences) { }

    bool AskYesNo(const QString& question) override
    {
        questions.append(question);
        return answerYes;
    }
    void ApplyPreferences(const PreferenceSet& preferences) override
    {
        applied = preferences;
        ++applyCount;
    }
    QString ParseStartPathList(const QString& commandLine) override
    {
        // Strips the six characters of "/here:"; for example "/here:/tmp/Photos" gives
        // "/tmp/Photos". Any other command line gives an empty string, meaning no start path.
        return commandLine.startsWith(QStringLiteral("/here:")) ? commandLine.mid(6) : QString();
    }
    PathKind StartPathKind(const QString& path) override
    {
        const QFileInfo info(path);
        // A path that does not exist is neither a folder nor a file, so it is Unknown.
        return info.isDir() ? PathKind::Folder : (info.isFile() ? PathKind::File : PathKind::Unknown);
    }
    void LoadFavourites(const QString& path, bool selectStoredFolder) override
    {
        // arg(bool) prints 1 or 0, so "load  1" means an empty path with selectStoredFolder true.
        calls.append(QStringLiteral("load %1 %2").arg(path).arg(selectStoredFolder));
        // Only an existing file becomes the favourite path, as a successful load would set it.
        if (QFile::exists(path))
            m_preferences.favouritePath = path;
    }
    void SelectFolderInTree(const QString& path, bool walkUp) override
    {
        calls.append(QStringLiteral("select %1 %2").arg(path).arg(walkUp));
    }
    void ClearSubfoldersCheck() override { calls.append(QStringLiteral("clear subfolders")); }
    bool IsVirtualFolderSelected() override { return virtualSelected; }
    QString SelectedFolderPath() override { return selectedFolder; }
    void SetSortColumn(int column, bool ascending) override
    {
        calls.append(QStringLiteral("sort %1 %2").arg(column).arg(ascending));
    }
    // A fixed sort state of column 4, descending, which the exit save writes as Sort Column=4 and
    // Sort Dir=0.
    int SortColumn() override { return 4; }
    bool SortAscending() override { return false; }
    void CancelFolderListing() override { calls.append(QStringLiteral("cancel listing")); }
    void SaveCurrentFavourite() override
    {
        calls.append(QStringLiteral("save favourite"));
        // An empty saveAsChoice means the Save As chose nothing, and the path is left as it was.
        if (!saveAsChoice.isEmpty())
            m_preferences.favouritePath = saveAsChoice;
    }
    void ShowError(const QString& message) override { calls.append(QStringLiteral("error ") + message); }

    // What the Save As of a window without a current favourites file chooses.
    QString saveAsChoice;

    bool answerYes = false;
    bool virtualSelected = false;
    QString selectedFolder;
    QStringList questions;
    QStringList calls;
    PreferenceSet applied;
    int applyCount = 0;

private:
    PreferenceSet& m_preferences;
};

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Only the path is set; tests that need the folder create it themselves.
        iniPath = m_dir.path() + "/config/Quillmark/Quillmark.ini";
        ini.SetPath(iniPath);
    }

    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }

    QTemporaryDir m_dir;
    QString iniPath;
    CINIFile ini;
    ProfileStore profile {m_dir.path() + "/Quillmark.conf"};
    PreferenceSet preferences;
    // Declared after preferences, so the reference it is built with points to an object that
    // already exists.
    FakePreferencesWindow window {preferences};
};

}  // namespace

TEST_F(PreferencesTest, FirstStartHasTheDefaultsAndExitWritesEveryKey)
{
    LoadPreferences(window, ini, profile, QString(), preferences);
    EXPECT_EQ(window.applyCount, 1);
    EXPECT_EQ(preferences.displayIcons, 1);
    EXPECT_EQ(preferences.displayWarningMessage, 1);
    EXPECT_EQ(preferences.displayConfirmationMessage, 1);
    EXPECT_EQ(preferences.fullRowSelect, 1);
    EXPECT_EQ(preferences.displayFilesizesAs, 5);
    EXPECT_EQ(preferences.ignoreFolderExtensions, 1);
    EXPECT_EQ(preferences.colourNewNameOk, 32772);
    // With no favourite path the load gets an empty path with selectStoredFolder true, and the
    // default sort is column 0 ascending.
    EXPECT_EQ(window.calls, QStringList({"load  1", "sort 0 1"}));
    // Loading alone creates no INI file; only the exit save writes one.
    EXPECT_FALSE(QFile::exists(iniPath));

    ASSERT_TRUE(SavePreferencesOnExit(window, ini, profile, preferences));
    const QString text = ReadFileText(iniPath);
    const char* keys[] = {
        "Favourite Path=\"\"",
        "Rename Pairs Path=\"\"",
        "Auto Save Favourite On Exit=0",
        "Store Favourite Pathnames=0",
        "Display Icons=1",
        "Highlight Active Criteria=1",
        "Display Warning Message=1",
        "Display Confirmation Message=1",
        "Display Gridlines=0",
        "Display Picture Viewer=0",
        "Group Affected Files=0",
        "Sort FF Together=0",
        "Full Row Select=1",
        "Overwrite Target Files=0",
        "Log Activity=0",
        "Prevent Duplicates=0",
        "Reverse Order=0",
        "Display Filesizes As=5",
        "Retain Autonumber=0",
        "Extract Exif Data=0",
        "Extract ID3 Data=0",
        "Extract Windows File Properties=0",
        "Auto Select Entries=0",
        "Ignore Folder Extensions=1",
        "Ignore File Extensions=0",
        "Logical Sorting=0",
        "Colour New Name OK=32772",
        "Colour New Name Invalid=255",
        "Colour Active Criteria=17919",
        "Include sugar.js=1",
        "Include date.js=0",
        "Allow Folder Creation During Renaming=0",
        "Custom Column Content=\"\"",
        "Sort Column=4",
        "Sort Dir=0",
    };
    // Each key must appear after the one before it. The search starts at the last match, and the
    // trailing newline makes the whole value part of the match. A missing key returns -1, fails
    // the check and does not move the position.
    qsizetype position = text.indexOf("[Preferences]");
    ASSERT_GE(position, 0);
    for (const char* key : keys) {
        const qsizetype found = text.indexOf(QString::fromUtf8(key) + u'\n', position);
        EXPECT_GT(found, position) << key << " missing or out of order";
        position = std::max(position, found);
    }
    // Desktop Root is read (see HandWrittenValuesAndDesktopRoot) but not written.
    EXPECT_FALSE(text.contains("Desktop Root"));
}

TEST_F(PreferencesTest, EveryValueRoundTrips)
{
    // Starts from defaults, and every field below is then changed.
    PreferenceSet changed;
    // Non-ASCII characters, a space and double quotes test the quoting of string values.
    changed.favouritePath = QStringLiteral("/home/u/收藏 \"x\".qmk");
    changed.renamePairsPath = QStringLiteral("/home/u/pairs.csv");
    const auto intMembers = {&PreferenceSet::autoSaveFavouriteOnExit,
                             &PreferenceSet::storeFavouritePathnames,
                             &PreferenceSet::displayIcons,
                             &PreferenceSet::highlightActiveCriteria,
                             &PreferenceSet::displayWarningMessage,
                             &PreferenceSet::displayConfirmationMessage,
                             &PreferenceSet::displayGridlines,
                             &PreferenceSet::displayPictureViewer,
                             &PreferenceSet::groupAffectedFiles,
                             &PreferenceSet::sortFoldersWithFiles,
                             &PreferenceSet::fullRowSelect,
                             &PreferenceSet::overwriteTargetFiles,
                             &PreferenceSet::logActivity,
                             &PreferenceSet::displayFilesizesAs,
                             &PreferenceSet::preventDuplicates,
                             &PreferenceSet::reverseOrder,
                             &PreferenceSet::retainAutonumber,
                             &PreferenceSet::extractExifData,
                             &PreferenceSet::extractId3Data,
                             &PreferenceSet::extractWindowsFileProperties,
                             &PreferenceSet::autoSelectEntries,
                             &PreferenceSet::ignoreFolderExtensions,
                             &PreferenceSet::ignoreFileExtensions,
                             &PreferenceSet::logicalSorting,
                             &PreferenceSet::colourNewNameOk,
                             &PreferenceSet::colourNewNameInvalid,
                             &PreferenceSet::colourActiveCriteria,
                             &PreferenceSet::includeSugarJs,
                             &PreferenceSet::includeDateJs,
                             &PreferenceSet::allowFolderCreation,
                             &PreferenceSet::sortColumn,
                             &PreferenceSet::sortDir};
    // Gives each field its own value, 10 to 41 for the 32 members, so two keys that swap or share
    // a value show up as a mismatch.
    int next = 10;
    for (int PreferenceSet::*member : intMembers)
        changed.*member = next++;
    changed.customColumnContent = QStringLiteral("<exif:Model> %z");
    // The folder is created first so the write has a place to go.
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/config/Quillmark"));
    ASSERT_TRUE(WritePreferences(ini, changed));

    // A second CINIFile with the same path, so the values come from the file and not from the
    // first object.
    CINIFile again;
    again.SetPath(iniPath);
    const PreferenceSet read = ReadPreferences(again);
    EXPECT_EQ(read.favouritePath, changed.favouritePath);
    EXPECT_EQ(read.renamePairsPath, changed.renamePairsPath);
    EXPECT_EQ(read.customColumnContent, changed.customColumnContent);
    next = 10;
    for (int PreferenceSet::*member : intMembers)
        EXPECT_EQ(read.*member, next++);
}

TEST_F(PreferencesTest, HandWrittenValuesAndDesktopRoot)
{
    QDir().mkpath(m_dir.path() + "/config/Quillmark");
    QFile file(iniPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lower-case section and key names, spaces around "=" and CRLF line ends must all still be
    // read.
    file.write("[preferences]\r\ndisplay icons = abc\r\nDesktop Root=1\r\nLog Activity=  7x\r\n");
    file.close();
    const PreferenceSet read = ReadPreferences(ini);
    // "abc" has no digits and reads as 0, while "  7x" reads its leading digits as 7.
    EXPECT_EQ(read.displayIcons, 0);
    EXPECT_EQ(read.desktopRoot, 1);
    EXPECT_EQ(read.logActivity, 7);
    // A key missing from the file keeps its default.
    EXPECT_EQ(read.fullRowSelect, 1);
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    ini.SetPath(path("blocker/Quillmark.ini"));
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // "blocker" is a regular file, so the folder for the INI file cannot be created.
    blocker.close();
    EXPECT_FALSE(SavePreferencesOnExit(window, ini, profile, preferences));
    // Cancelling the folder listing is the first step of the exit save, and it happens even when
    // the write fails.
    EXPECT_EQ(window.calls, QStringList({"cancel listing", "error File " + path("blocker/Quillmark.ini")
                                                               + " could not be saved. The system cannot find the "
                                                                 "path specified."}));
}

TEST_F(PreferencesTest, FileTooLargeToReadIsReportedAtStartOnlyAndKept)
{
    ASSERT_TRUE(QDir().mkpath(path("config/Quillmark")));
    QFile huge(iniPath);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 65 << 20 is 68,157,440 bytes, one MB over the 64 MB limit given in the expected reason.
    ASSERT_TRUE(huge.resize(qint64(65) << 20));
    huge.close();
    LoadPreferences(window, ini, profile, QString(), preferences);
    const QString reason = QStringLiteral("It is larger than 64 MB.");
    EXPECT_EQ(window.calls.value(0), "error File " + iniPath + " could not be opened. " + reason);
    // The defaults stay in force after the refusal.
    EXPECT_EQ(preferences.displayIcons, 1);
    window.calls.clear();
    EXPECT_FALSE(SavePreferencesOnExit(window, ini, profile, preferences));
    // A file refused at start is not reported again at exit, and it is not written over, so its
    // size is still 65 MB.
    EXPECT_EQ(window.calls, QStringList({"cancel listing"}));
    EXPECT_EQ(QFileInfo(iniPath).size(), qint64(65) << 20);
}

// A file that could be read at start and cannot at exit is a fault of its own: it is said then.
TEST_F(PreferencesTest, FileThatBecameUnreadableIsReportedAtExit)
{
    ASSERT_TRUE(QDir().mkpath(path("config/Quillmark")));
    LoadPreferences(window, ini, profile, QString(), preferences);
    window.calls.clear();
    // Replaces the file, which was readable at start, with a FIFO just before the exit save.
    ASSERT_TRUE(PlantHostileFile(HostileFile::Fifo, iniPath));
    EXPECT_FALSE(SavePreferencesOnExit(window, ini, profile, preferences));
    EXPECT_EQ(window.calls, QStringList({"cancel listing",
                                         "error File " + iniPath + " could not be saved. It is not a regular file."}));
    // The FIFO is left in place, not replaced by a regular file.
    EXPECT_FALSE(QFileInfo(iniPath).isFile());
}

namespace {

class PreferencesHostileFile : public PreferencesTest, public ::testing::WithParamInterface<HostileFileCase> { };

}  // namespace

TEST_P(PreferencesHostileFile, PreferencesFileIsRefusedAndTheWindowStarts)
{
    ASSERT_TRUE(QDir().mkpath(path("config/Quillmark")));
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, iniPath));
    LoadPreferences(window, ini, profile, QString(), preferences);
    EXPECT_EQ(window.calls.value(0), "error File " + iniPath + " could not be opened. It is not a regular file.");
    // The window still gets its preferences applied once, so the program starts on defaults.
    EXPECT_EQ(window.applyCount, 1);
    window.calls.clear();
    EXPECT_FALSE(SavePreferencesOnExit(window, ini, profile, preferences));
    // As with an oversized file, the refusal is not repeated at exit and nothing is written over
    // the path.
    EXPECT_EQ(window.calls, QStringList({"cancel listing"}));
    EXPECT_FALSE(QFileInfo(iniPath).isFile());
}

TEST_P(PreferencesHostileFile, ProfileFileIsRefusedAndTheWindowStarts)
{
    const QString profilePath = path("hostile.conf");
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, profilePath));
    ProfileStore hostile(profilePath);
    // The store reports its problem as soon as it is built.
    EXPECT_EQ(hostile.readProblem(), QStringLiteral("It is not a regular file."));
    // With a virtual folder selected, LoadPreferences reads the last folder from the profile (see
    // LastFileSystemFolderComesBackOnceAfterAVirtualFolder), so the refused profile is met on this
    // path.
    window.virtualSelected = true;
    LoadPreferences(window, ini, hostile, QString(), preferences);
    EXPECT_EQ(window.calls.value(0), "error File " + profilePath + " could not be opened. It is not a regular file.");
    // Writes to a refused profile fail, and the path stays a non-regular file.
    EXPECT_FALSE(hostile.writeString(QStringLiteral("Settings"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(QFileInfo(profilePath).isFile());
}

INSTANTIATE_TEST_SUITE_P(Files, PreferencesHostileFile, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, ResetAsksAndDeletesOnlyOnYes)
{
    // Leading spaces, surrounding quotes and any letter case all count as a reset request.
    for (const char* commandLine : {"/RESET", "  \"/reset\"", "/Reset"})
        EXPECT_TRUE(IsResetCommandLine(QString::fromUtf8(commandLine))) << commandLine;
    // The whole command line must be the switch; "/RESET" inside a start path does not count.
    EXPECT_FALSE(IsResetCommandLine(QStringLiteral("/here:/RESET")));

    ASSERT_TRUE(profile.writeString("Settings", "font_f", "Noto"));
    ASSERT_TRUE(profile.writeString("Main Window", "WindowPlacement", "1,2"));
    LoadPreferences(window, ini, profile, QStringLiteral("/reset"), preferences);
    EXPECT_EQ(window.questions, QStringList {QStringLiteral("重置 Quillmark 当前用户应用注册表?")});
    // When the answer is no, the question is asked and the profile keeps its sections.
    EXPECT_EQ(profile.string("Settings", "font_f"), QStringLiteral("Noto"));

    window.answerYes = true;
    LoadPreferences(window, ini, profile, QStringLiteral(" \"/RESET\""), preferences);
    EXPECT_FALSE(profile.hasSection("Settings"));
    EXPECT_FALSE(profile.hasSection("Main Window"));
    // After a yes, both sections are gone and the start still runs to its end, whose last call is
    // the sort.
    EXPECT_EQ(window.calls.last(), QStringLiteral("sort 0 1"));
}

TEST_F(PreferencesTest, HereFolderOpensWithoutTheStoredFolder)
{
    QDir().mkpath(path("Photos"));
    LoadPreferences(window, ini, profile, "/here:" + path("Photos"), preferences);
    // A folder start path loads the favourite without selecting its stored folder (0). The folder
    // is then selected with walkUp set (1), and the subfolders check is cleared before the sort.
    EXPECT_EQ(window.calls,
              QStringList({"load  0", "select " + path("Photos") + " 1", "clear subfolders", "sort 0 1"}));
}

TEST_F(PreferencesTest, FavouritesFileOnTheCommandLineOpensWithItsFolder)
{
    QFile favourite(path("set.QMK"));
    ASSERT_TRUE(favourite.open(QIODevice::WriteOnly));
    favourite.close();
    LoadPreferences(window, ini, profile, "/here:" + path("set.QMK"), preferences);
    // The upper-case extension is still recognised as a favourites file, and it is loaded with its
    // stored folder (1). No tree selection call follows.
    EXPECT_EQ(window.calls, QStringList({"load " + path("set.QMK") + " 1", "sort 0 1"}));
    EXPECT_EQ(preferences.favouritePath, path("set.QMK"));

    // Given alone as a plain path, as the program passes a favourites file started from a file manager.
    window.calls.clear();
    // The fake parser returns nothing for a command line without "/here:", so LoadPreferences
    // itself must recognise a quoted plain path as a favourites file.
    LoadPreferences(window, ini, profile, u'"' + path("set.QMK") + u'"', preferences);
    EXPECT_EQ(window.calls, QStringList({"load " + path("set.QMK") + " 1", "sort 0 1"}));
}

TEST_F(PreferencesTest, LastFileSystemFolderComesBackOnceAfterAVirtualFolder)
{
    window.selectedFolder = path("Work");
    ASSERT_TRUE(SavePreferencesOnExit(window, ini, profile, preferences));
    // The exit save stores the tree's selected folder under last_path_selected.
    EXPECT_EQ(profile.string("Settings", "last_path_selected"), path("Work"));

    window.virtualSelected = true;
    LoadPreferences(window, ini, profile, QString(), preferences);
    // At the next start, with a virtual folder selected, the stored folder is selected without
    // walking up (0).
    EXPECT_TRUE(window.calls.contains("select " + path("Work") + " 0"));
    // The entry is emptied once it is used, so the folder comes back only once.
    EXPECT_EQ(profile.string("Settings", "last_path_selected"), QString());
    // The sort column and direction are the values the exit save wrote from SortColumn and
    // SortAscending.
    EXPECT_EQ(window.calls.last(), QStringLiteral("sort 4 0"));
}

TEST_F(PreferencesTest, AutoSaveOfTheFavouriteAtExit)
{
    preferences.autoSaveFavouriteOnExit = 1;
    ASSERT_TRUE(SavePreferencesOnExit(window, ini, profile, preferences));
    // With auto-save on, the favourite is saved after the folder listing is cancelled.
    EXPECT_EQ(window.calls, QStringList({"cancel listing", "save favourite"}));
}

// Without a current favourites file the save at exit asks where to save: that file is the one the
// next start opens.
TEST_F(PreferencesTest, FileChosenByTheSaveAsAtExitIsRemembered)
{
    preferences.autoSaveFavouriteOnExit = 1;
    window.saveAsChoice = path("chosen.qmk");
    ASSERT_TRUE(SavePreferencesOnExit(window, ini, profile, preferences));
    CINIFile again;
    again.SetPath(iniPath);
    // The path chosen by the Save As reaches the INI file, so the preferences are written after
    // the favourite is saved.
    EXPECT_EQ(ReadPreferences(again).favouritePath, path("chosen.qmk"));
}
