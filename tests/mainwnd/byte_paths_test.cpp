#include "file_contents.h"
#include "main_window_fixture.h"
#include "modal_driver.h"

#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/start_arguments.h"
#include "platform/name_bytes.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folder names that are not UTF-8, or that hold what the hand-over list and the shell quote.
const QList<QByteArray> kFolderNames = {"caf\xe9 \xff", "a \"b\" | c\nd"};
const QByteArray kFileName = "n\xe9.txt";

bool Exists(const QByteArray& path)
{
    struct stat info { };
    return ::lstat(path.constData(), &info) == 0;
}

// Answers the next file dialog with a path as the dialog itself shows it: its bytes read as UTF-8, so a
// byte that does not decode is U+FFFD there.
void ChooseInNextFileDialog(const QByteArray& path)
{
    ArmAnswer(
        ServeNextModal<QFileDialog>([path](QFileDialog& dialog) { ChooseFileIn(&dialog, QFile::decodeName(path)); }));
}

class BytePathsTest : public MainWindowTest {
protected:
    // A folder of m_files holding one file, kFileName; its path.
    QByteArray MakeFolder(const QByteArray& name)
    {
        const QByteArray folder = NameBytes(m_files.path()) + '/' + name;
        EXPECT_EQ(::mkdir(folder.constData(), 0755), 0);
        const int fd = ::open((folder + '/' + kFileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        ::close(fd);
        return folder;
    }

    void ListFolder(const QByteArray& folder)
    {
        CShellTreeCtrl& tree = m_window->FolderTree();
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
        const StartRequest request = ParseStartArguments({NameText(folder)}, QString(), QString());
        ASSERT_EQ(request.kind, StartRequest::Kind::Run) << request.message.toStdString();
        m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, request.commandLine);
        m_window->show();
        EXPECT_TRUE(WaitUntil([&] { return RowNames() == QStringList {NameText(kFileName)}; }))
            << RowNames().join(u',').toStdString();
        WaitForListing();
        EXPECT_EQ(m_window->FolderTree().SelectedPath(), NameText(folder));
        EXPECT_EQ(m_window->ListCtrl().Model().GetFolderPath(), NameText(folder));
        CloseWindow();
    }
}

TEST_F(BytePathsTest, UndoScriptSavedIntoTheFolderPutsTheNamesBackByteForByte)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    const QByteArray folder = MakeFolder(kFolderNames.constFirst());
    CreateWindow();
    ASSERT_NO_FATAL_FAILURE(ListFolder(folder));
    SelectAllRows();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    m_window->RunRename(false, false);
    const QByteArray renamed = folder + '/' + QStringLiteral("新-").toUtf8() + kFileName;
    ASSERT_TRUE(Exists(renamed));

    ChooseInNextFileDialog(folder + "/undo");
    m_window->WriteUndoBatch();
    const QByteArray script = ReadFileBytes(NameText(folder + "/undo.sh"));
    ASSERT_FALSE(script.isEmpty()) << "the script is not in the chosen folder";
    EXPECT_TRUE(script.contains("mv -n -- '" + renamed + "' '" + folder + '/' + kFileName + "'\n"));

    // The folder reaches the shell through the environment, which keeps its bytes.
    qputenv("QMK_UNDO_FOLDER", folder);
    const int status = QProcess::execute(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$QMK_UNDO_FOLDER\" && sh ./undo.sh")});
    qunsetenv("QMK_UNDO_FOLDER");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Exists(folder + '/' + kFileName));
    EXPECT_FALSE(Exists(renamed));
}

TEST_F(BytePathsTest, FavouritesFileOfSuchANameIsSavedOpenedAndSavedAgain)
{
    const QByteArray folder = MakeFolder(kFolderNames.constFirst());
    CreateWindow();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ChooseInNextFileDialog(folder + "/fav.qmk");
    m_window->OnFavouriteSaveAs();
    ASSERT_TRUE(Exists(folder + "/fav.qmk")) << "saved elsewhere than in the chosen folder";
    const QByteArray file = folder + "/fav \xe9 | 2\n.qmk";
    ASSERT_EQ(::rename((folder + "/fav.qmk").constData(), file.constData()), 0);
    CloseWindow();

    // Started with the file alone: its criteria come back.
    const StartRequest request = ParseStartArguments({NameText(file)}, QString(), QString());
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, request.commandLine);
    m_window->show();
    EXPECT_EQ(m_window->Panels().Edit(kEditPrefix)->text(), QStringLiteral("新-"));
    EXPECT_EQ(m_window->Preferences().favouritePath, NameText(file));

    // Saved again under its own bytes, not beside them.
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("后-"));
    m_window->OnFavouriteSave();
    EXPECT_TRUE(ReadFileBytes(NameText(file)).contains(QStringLiteral("后-").toUtf8()));
    m_window->Panels().Edit(kEditPrefix)->clear();
    m_window->OnOpenFavouriteMessage(NameText(file));
    EXPECT_EQ(m_window->Panels().Edit(kEditPrefix)->text(), QStringLiteral("后-"));
}
