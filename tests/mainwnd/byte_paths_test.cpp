/*
 * Checks that paths whose bytes are not UTF-8, or that hold quotes, pipes and line breaks, pass
 * through the main window unchanged. They are followed from the command line into the folder tree
 * and listing, into an undo shell script that the test then runs, onto the clipboard as text and
 * file URLs, and into a favourites file that is saved, reopened and saved again. Files are made
 * with POSIX calls on raw byte paths, so no Qt text conversion touches them first. NameText gives
 * the QString form the window takes, and results are checked back at byte level with lstat and raw
 * file reads.
 */
#include "file_contents.h"
#include "list_tree_test_support.h"
#include "main_window_fixture.h"
#include "modal_driver.h"

#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/start_arguments.h"
#include "platform/name_bytes.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folder names that are not UTF-8, or that hold what the hand-over list and the shell quote.
const QList<QByteArray> kFolderNames = {"caf\xe9 \xff", "a \"b\" | c\nd"};
// Every folder made here holds this one file. Its name has a byte that is not valid UTF-8 at that
// place, so any handling that passes through UTF-8 would change it.
const QByteArray kFileName = "n\xe9.txt";

bool Exists(const QByteArray& path)
{
    struct stat info { };
    // lstat takes the byte path straight to the system, and it counts a dangling link as existing.
    return ::lstat(path.constData(), &info) == 0;
}

// Answers the next file dialog with a path as the dialog itself shows it: its bytes read as UTF-8, so a
// byte that does not decode is U+FFFD there.
void ChooseInNextFileDialog(const QByteArray& path)
{
    // Must be armed before the action that opens the dialog, because the dialog runs modally and
    // that action does not return until it is answered.
    ArmAnswer(
        ServeNextModal<QFileDialog>([path](QFileDialog& dialog) { ChooseFileIn(&dialog, QFile::decodeName(path)); }));
}

class BytePathsTest : public MainWindowTest {
protected:
    // A folder of m_files holding one file, kFileName; its path.
    QByteArray MakeFolder(const QByteArray& name)
    {
        // Built from bytes, not from a QString, so mkdir receives the name exactly as given.
        const QByteArray folder = NameBytes(m_files.path()) + '/' + name;
        EXPECT_EQ(::mkdir(folder.constData(), 0755), 0);
        const int fd = ::open((folder + '/' + kFileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. On failure the path is still returned, and later checks fail.
        EXPECT_GE(fd, 0);
        ::close(fd);
        return folder;
    }

    void ListFolder(const QByteArray& folder)
    {
        CShellTreeCtrl& tree = m_window->FolderTree();
        // SelectPath finds the tree item for the text form of the path and SelectItem makes it
        // current; the next line proves the tree kept the path as given.
        tree.SelectItem(tree.SelectPath(NameText(folder)));
        ASSERT_EQ(tree.SelectedPath(), NameText(folder));
        m_window->RefreshFileList();
        WaitForListing();
    }
};

}  // namespace

TEST_F(BytePathsTest, CommandLineFolderIsSelectedInTheTreeAndListed)
{
    for (const QByteArray& name : kFolderNames) {
        const QByteArray folder = MakeFolder(name);
        // A lone folder path must parse as a Run request; the parser's message is printed only
        // when it does not.
        const StartRequest request = ParseStartArguments({NameText(folder)}, QString(), QString());
        ASSERT_EQ(request.kind, StartRequest::Kind::Run) << request.message.toStdString();
        // Built from the parsed command line instead of through CreateWindow, so the start-up path
        // that selects the folder is the one under test.
        m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, request.commandLine);
        m_window->show();
        // Polled because the start-up listing arrives later; the only row expected is the file
        // that MakeFolder creates.
        EXPECT_TRUE(WaitUntil([&] { return RowNames() == QStringList {NameText(kFileName)}; }))
            << RowNames().join(u',').toStdString();
        WaitForListing();
        EXPECT_EQ(m_window->FolderTree().SelectedPath(), NameText(folder));
        EXPECT_EQ(m_window->ListCtrl().Model().GetFolderPath(), NameText(folder));
        // Closed each round, so the next folder name starts from a fresh window.
        CloseWindow();
    }
}

TEST_F(BytePathsTest, UndoScriptSavedIntoTheFolderPutsTheNamesBackByteForByte)
{
    // Both prompts are turned off so that RunRename goes ahead without a modal box blocking the
    // test.
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    const QByteArray folder = MakeFolder(kFolderNames.constFirst());
    CreateWindow();
    ASSERT_NO_FATAL_FAILURE(ListFolder(folder));
    SelectAllRows();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    // The rename only has work to do once the preview reports that a selected row is affected.
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    m_window->RunRename(false, false);
    // The new name is the prefix's UTF-8 followed by the file's original bytes, joined as bytes.
    const QByteArray renamed = folder + '/' + QStringLiteral("新-").toUtf8() + kFileName;
    ASSERT_TRUE(Exists(renamed));

    // Answered with folder/undo and no extension; the script is then read from undo.sh, next to
    // the chosen name.
    ChooseInNextFileDialog(folder + "/undo");
    m_window->WriteUndoBatch();
    const QByteArray script = ReadFileBytes(NameText(folder + "/undo.sh"));
    ASSERT_FALSE(script.isEmpty()) << "the script is not in the chosen folder";
    // Both paths are single-quoted with their raw bytes. The first folder name holds no single
    // quote, so plain quoting is enough here, and -n stops mv from overwriting.
    EXPECT_TRUE(script.contains("mv -n -- '" + renamed + "' '" + folder + '/' + kFileName + "'\n"));

    // The folder reaches the shell through the environment, which keeps its bytes.
    qputenv("QMK_UNDO_FOLDER", folder);
    // execute returns the shell's exit status, so 0 means that both the cd and the script
    // succeeded.
    const int status = QProcess::execute(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$QMK_UNDO_FOLDER\" && sh ./undo.sh")});
    // Removed again so that nothing run later in this process sees it.
    qunsetenv("QMK_UNDO_FOLDER");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Exists(folder + '/' + kFileName));
    // The rename is undone only if the original name is back and the prefixed one is gone.
    EXPECT_FALSE(Exists(renamed));
}

// A copy carries names' bytes: the text form is the bytes (a name with a line break quoted, so that it
// stays one line's field), and a copy of paths adds file URLs that percent-encode them.
struct ByteCopyCase {
    const char* name;
    int mode;  // a copy command's mode; 0: the desktop menu's copy of the paths
    const char* text;  // "<dir>" stands for the folder's bytes
    bool uris;  // the two paths' file URLs beside the text
};

class ByteCopyTest : public BytePathsTest, public testing::WithParamInterface<ByteCopyCase> { };

TEST_P(ByteCopyTest, CopyCarriesTheNamesBytes)
{
    const ByteCopyCase& c = GetParam();
    const QByteArray folder = MakeFolder(kFolderNames.constFirst());
    const QByteArray broken = "line\nbreak.txt";
    ::close(::open((folder + '/' + broken).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    CreateWindow();
    ASSERT_NO_FATAL_FAILURE(ListFolder(folder));
    // Sorting fixes the row order that the expected texts and the URL list depend on, as the next
    // assertion confirms.
    m_window->ListCtrl().SetSortColumn(0, true, false, true);
    SelectAllRows();
    ASSERT_EQ(RowNames(), (QStringList {NameText(broken), NameText(kFileName)}));
    // Cleared so that text left over from an earlier case cannot pass the check.
    QGuiApplication::clipboard()->clear();
    // Mode 9 never reaches CopyRowsToClipboard; it stands for the Ctrl+C key on the list, which
    // copies every column.
    if (c.mode == 9) {
        QTest::keyClick(&m_window->ListCtrl(), Qt::Key_C, Qt::ControlModifier);
    } else if (c.mode > 0) {
        m_window->CopyRowsToClipboard(c.mode);
    } else {
        // The menu answer is set up before the right click, because the popup runs modally until
        // an item is chosen.
        OnNextPopup([](QMenu& menu) { return ChooseMenuItem(menu, QStringLiteral("复制路径(&C)")); });
        QTest::mouseClick(m_window->ListCtrl().viewport(), Qt::RightButton, {},
                          m_window->ListCtrl().visualRect(m_window->ListCtrl().Model().index(0, 0)).center());
    }

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    QByteArray expected = c.text;
    expected.replace("<dir>", folder);
    // The all-columns text holds other tab-separated fields, so only the quoted path field between
    // tabs is looked for.
    if (c.mode == 9)
        EXPECT_TRUE(data->data(QStringLiteral("text/plain")).contains(expected))
            << data->data("text/plain").constData();
    else
        EXPECT_EQ(data->data(QStringLiteral("text/plain")), expected);
    // uri-list lines end in CRLF. toPercentEncoding keeps '/' but encodes every other byte outside
    // the unreserved set, including the line break and the non-UTF-8 byte.
    const QByteArray uris = "file://" + (folder + '/' + broken).toPercentEncoding("/") + "\r\nfile://"
                            + (folder + '/' + kFileName).toPercentEncoding("/") + "\r\n";
    // Cases without URLs must leave no uri-list on the clipboard at all, not even an empty one.
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")), c.uris ? uris : QByteArray());
    if (c.uris) {
        const QList<QUrl> urls = data->urls();
        ASSERT_EQ(urls.size(), 2);
        // urls() parses the list back into QUrl. toEncoded must give the same percent-encoded
        // bytes, which proves that no byte changed in the round trip.
        EXPECT_EQ(urls[1].toEncoded(), "file://" + (folder + '/' + kFileName).toPercentEncoding("/"));
    }
}

// The last argument names each instance after its case's name field, so a failure reads as
// Copies/ByteCopyTest.CopyCarriesTheNamesBytes/Names.
INSTANTIATE_TEST_SUITE_P(
    Copies, ByteCopyTest,
    testing::Values(ByteCopyCase {"FullPaths", 2, "\"<dir>/line\nbreak.txt\"\n<dir>/n\xe9.txt", true},
                    ByteCopyCase {"DesktopMenuPaths", 0, "\"<dir>/line\nbreak.txt\"\n<dir>/n\xe9.txt", true},
                    ByteCopyCase {"Names", 4, "\"line\nbreak.txt\"\nn\xe9.txt", false},
                    ByteCopyCase {"NamesWithoutExtension", 3, "\"line\nbreak\"\nn\xe9", false},
                    ByteCopyCase {"AllColumnsWithCtrlC", 9, "\t\"<dir>/line\nbreak.txt\"\t", false}),
    [](const testing::TestParamInfo<ByteCopyCase>& info) { return std::string(info.param.name); });

TEST_F(BytePathsTest, FavouritesFileOfSuchANameIsSavedOpenedAndSavedAgain)
{
    const QByteArray folder = MakeFolder(kFolderNames.constFirst());
    CreateWindow();
    // A prefix gives the favourites file something that must come back later.
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ChooseInNextFileDialog(folder + "/fav.qmk");
    m_window->OnFavouriteSaveAs();
    ASSERT_TRUE(Exists(folder + "/fav.qmk")) << "saved elsewhere than in the chosen folder";
    // The file is renamed outside the window to a name with a non-UTF-8 byte, a pipe and a line
    // break. The reopen therefore starts from bytes that the save dialog never produced.
    const QByteArray file = folder + "/fav \xe9 | 2\n.qmk";
    ASSERT_EQ(::rename((folder + "/fav.qmk").constData(), file.constData()), 0);
    CloseWindow();

    // Started with the file alone: its criteria come back.
    const StartRequest request = ParseStartArguments({NameText(file)}, QString(), QString());
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, request.commandLine);
    m_window->show();
    EXPECT_EQ(m_window->Panels().Edit(kEditPrefix)->text(), QStringLiteral("新-"));
    // favouritePath must hold this name, so that the plain Save below writes back to the same
    // file.
    EXPECT_EQ(m_window->Preferences().favouritePath, NameText(file));

    // Saved again under its own bytes, not beside them.
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("后-"));
    m_window->OnFavouriteSave();
    // Read through the same byte name. A save to a converted name would leave this file with the
    // old prefix.
    EXPECT_TRUE(ReadFileBytes(NameText(file)).contains(QStringLiteral("后-").toUtf8()));
    m_window->Panels().Edit(kEditPrefix)->clear();
    m_window->OnOpenFavouriteMessage(NameText(file));
    // Reopening from the path restores the prefix that was cleared just before.
    EXPECT_EQ(m_window->Panels().Edit(kEditPrefix)->text(), QStringLiteral("后-"));
}
