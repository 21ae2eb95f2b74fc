// Seeded random trees whose names are any bytes a Linux name may hold, random criteria, then the
// preview, the rename, Undo and the undo script: names and contents come back byte for byte.
// QMK_BYTE_NAME_CASES sets the number of cases for a long run (and QMK_BYTE_NAME_SEED the first).
#include "engine/preview/preview_host.h"
#include "engine/preview/preview_runner.h"
#include "engine/rename/rename_run.h"
#include "engine/rename/undo_batch.h"
#include "engine/rename_criteria.h"
#include "filelist/model/shell_list_model.h"
#include "platform/name_bytes.h"
#include "tests/engine/rename/fake_rename_host.h"
#include "tests/engine/rename/list_rows.h"
#include "tests/platform/fileops/fileops_fixture.h"
#include "tests/support/environment_number.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Tree = QMap<QByteArray, QByteArray>;  // relative path: content, "/" for a folder

// The pieces a name is made of: valid UTF-8, Latin-1 and GBK bytes, stray continuation bytes, the
// escape characters' own UTF-8, control characters and the characters no new name may hold.
const QList<QByteArray> kPieces = {
    "a",
    "B",
    "photo",
    ".txt",
    ".JPG",
    " ",
    "\xe7\x85\xa7\xe7\x89\x87",
    "caf\xc3\xa9",
    "\xc3\x9f",
    "\xe9",
    "\xff",
    "\x80",
    "\xd5\xd5\xc6\xac",
    "\xee\xbf\xa9",
    "\xee\xbd\xbf",
    "\n",
    "\x01",
    "\t",
    "\x7f",
    "\"",
    "|",
    "\\",
    "*",
    "?",
    ":",
    "'",
    "$(x)",
    "~",
};

// Reads a file's whole content through raw open and read, so a name of any bytes works. A file
// that cannot be opened yields a marker content that will not match the expected tree. A read
// error simply ends the loop with what was read so far.
QByteArray ReadAll(const QByteArray& path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    char buffer[4096];
    ssize_t size = 0;
    while ((size = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, size);
    ::close(fd);
    return content;
}

// Walks the folder depth-first and keys each entry by its path relative to the root. A folder maps
// to "/" and anything else maps to its content. lstat keeps a link to a folder from being
// descended, and when lstat fails, the zeroed info makes the entry read as a file.
void ReadTree(const QByteArray& root, const QByteArray& relative, Tree& tree)
{
    // A folder that cannot be opened adds nothing.
    DIR* dir = ::opendir((relative.isEmpty() ? root : root + '/' + relative).constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray inner = relative.isEmpty() ? name : relative + '/' + name;
        struct stat info { };
        ::lstat((root + '/' + inner).constData(), &info);
        if (S_ISDIR(info.st_mode)) {
            tree.insert(inner, "/");
            ReadTree(root, inner, tree);
        } else {
            tree.insert(inner, ReadAll(root + '/' + inner));
        }
    }
    ::closedir(dir);
}

Tree ReadTree(const QByteArray& root)
{
    Tree tree;
    ReadTree(root, {}, tree);
    return tree;
}

// Shows bytes as spaced hex in failure messages, so any byte can be read; "a" followed by byte
// 0xff prints as "61 ff".
QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// A minimal preview host over a given list, criteria and key state, which must outlive it. It
// reports no listing and no subfolders and ignores every display call. Its own QObject serves as
// the runner's event target.
class PreviewHost : public IPreviewHost {
public:
    PreviewHost(CShellListModel& list, const RenameCriteria& criteria, IKeyState& keys)
        : m_list(list), m_criteria(criteria), m_keys(keys)
    {
    }
    CShellListModel& List() override { return m_list; }
    bool IsListingInProgress() override { return false; }
    const RenameCriteria& SaveCriteria() override { return m_criteria; }
    bool IsSubfolderListingOn() override { return false; }
    void SetJobOptions(NewNameJob&) override { }
    void ShowColumn(int, bool) override { }
    void SetStatusMessage(const QString&) override { }
    void UpdateItemCounts() override { }
    void SetWaitCursor(bool) override { }
    void ShowExclamation(const QString&) override { }
    IKeyState& KeyState() override { return m_keys; }
    QObject* EventTarget() override { return &m_target; }

private:
    CShellListModel& m_list;
    const RenameCriteria& m_criteria;
    IKeyState& m_keys;
    QObject m_target;
};

// One seeded case. It builds a tree and picks criteria, renames and checks, undoes, then renames
// again. It keeps that second rename's undo script for the test to run later. The same seed gives
// the same tree and criteria within one build.
class ByteNameCase {
public:
    // The case's tree lies in a fresh temporary folder, removed with the case.
    explicit ByteNameCase(uint64_t seed) : m_random(seed)
    {
        // mkdtemp fills in the X's in place. On failure m_root stays empty, and IsValid reports
        // false.
        QByteArray pattern = NameBytes(QDir::tempPath()) + "/qmk-bytes-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
    }
    ~ByteNameCase() { removePath(m_root); }
    ByteNameCase(const ByteNameCase&) = delete;
    ByteNameCase& operator=(const ByteNameCase&) = delete;
    bool IsValid() const { return !m_root.isEmpty(); }
    // Renames, undoes and renames again; the undo script of the second rename is left to run.
    QString Run();
    const QByteArray& UndoScript() const { return m_undoScript; }
    QString CheckAfterUndoScript() const;
    int Renamed() const { return m_renamed; }

private:
    // Yields 0 to count − 1; count must be at least 1.
    int Pick(int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(m_random)); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    QByteArray RandomName();
    void BuildTree();
    void ChooseCriteria();
    QString RenameAndCheck(FakeRenameHost& host, CShellListModel& list, std::unique_ptr<CRenameRun>& run);

    std::mt19937_64 m_random;
    QByteArray m_root;
    QList<QByteArray> m_items;  // the names directly in the root, each a row
    Tree m_before;
    RenameCriteria m_criteria;
    RenameSettings m_settings;
    QByteArray m_undoScript;
    int m_renamed = 0;
};

QByteArray ByteNameCase::RandomName()
{
    QByteArray name;
    if (Chance(0.15))
        name += '-';
    // A name is one to five random pieces, sometimes after a leading '-'.
    for (int k = 1 + Pick(5); k > 0; --k)
        name += kPieces[Pick(int(kPieces.size()))];
    if (Chance(0.1))  // up to the longest name a folder may hold
        name += QByteArray(255 - qMin<qsizetype>(name.size(), 254) - Pick(4), Chance(0.5) ? 'x' : '\xe9');
    // Truncation to 255 bytes may cut a multi-byte character, leaving a stray lead byte at the end
    // of the name.
    name.truncate(255);
    // "." and ".." cannot name a new entry, so they get an 'x'.
    return name == "." || name == ".." ? name + 'x' : name;
}

void ByteNameCase::BuildTree()
{
    // Two to eight attempts. A name already used is skipped, not retried, so the root holds one to
    // eight items, each listed once in m_items.
    for (int k = 2 + Pick(7); k > 0; --k) {
        const QByteArray name = RandomName();
        const QByteArray path = m_root + '/' + name;
        if (m_items.contains(name))
            continue;
        // About one item in five is a folder holding one randomly named file whose content is the
        // folder's name. Every other item is a file holding "content of " plus its name.
        if (Chance(0.2)) {
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << Hex(name).toStdString();
            const int fd = ::open((path + '/' + RandomName()).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
            ::close(fd);
        } else {
            // O_EXCL makes an existing name fail the assertion instead of overwriting it.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << Hex(name).toStdString();
            const QByteArray content = "content of " + name;
            ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
            ::close(fd);
        }
        m_items.append(name);
    }
}

// One to three of the stages, each with settings that may touch some names and not others.
void ByteNameCase::ChooseCriteria()
{
    // Regex stays off unless case 5 turns it on.
    m_criteria.regex.enabled = false;
    for (int k = 1 + Pick(3); k > 0; --k) {
        // Cases 0 to 6 each set one stage, and 7 makes the extension upper case. A stage drawn
        // twice is simply set again, possibly to its other choice.
        switch (Pick(8)) {
        case 0:
            m_criteria.add.prefix = Chance(0.5) ? QStringLiteral("新_") : QStringLiteral("-p");
            break;
        case 1:
            m_criteria.add.suffix = QStringLiteral("_s");
            break;
        case 2:
            m_criteria.replace.search = Chance(0.5) ? QStringLiteral("a") : QStringLiteral("照");
            m_criteria.replace.replacement = QStringLiteral("Z");
            break;
        case 3:
            m_criteria.caseChange.mode = Chance(0.5) ? RenameCriteria::Case::Upper : RenameCriteria::Case::Lower;
            break;
        case 4:
            m_criteria.remove.firstCount = QStringLiteral("1");
            break;
        case 5:
            m_criteria.regex.enabled = true;
            m_criteria.regex.match = QStringLiteral("[0-9a]");
            m_criteria.regex.replacement = QStringLiteral("#");
            break;
        case 6:
            m_criteria.numbering.mode = RenameCriteria::Numbering::Suffix;
            break;
        default:
            m_criteria.extension.mode = RenameCriteria::Extension::Upper;
            break;
        }
    }
    // No warning or confirmation is shown, so the run needs no answers from the host.
    m_settings.displayWarningMessage = false;
    m_settings.displayConfirmationMessage = false;
    m_settings.preventDuplicates = Chance(0.5);
    m_settings.reverseOrder = Chance(0.3);
}

// Lists the root's items as rows, previews them, leaves out the rows whose new names are refused (as
// the user would) and renames. Checks every row against the disk.
QString ByteNameCase::RenameAndCheck(FakeRenameHost& host, CShellListModel& list, std::unique_ptr<CRenameRun>& run)
{
    for (const QByteArray& name : m_items)
        AppendPlannedRow(list, m_root, name, {});
    PreviewHost previewHost(list, m_criteria, host.keys);
    CPreviewRunner runner(previewHost);
    runner.RefreshPreview();
    for (int row = 0; row < list.GetRowCount(); ++row)
        if (bool subPath = false; list.IsItemNameInvalid(row, subPath))
            list.SetRowsSelected(row, row, false);
    host.settings = m_settings;
    // The run reads the preview's affected state from its settings, so it is copied over from the
    // runner.
    host.settings.anySelectedAffected = runner.State().anySelectedAffected;
    host.settings.affectedCount = runner.State().affectedCount;
    QList<QString> planned;
    for (int row = 0; row < list.GetRowCount(); ++row)
        planned.append(list.IsRowSelected(row) ? list.GetItemNewName(row) : NameText(m_items[row]));
    run = std::make_unique<CRenameRun>(host, list);
    // When no selected row is affected, nothing is renamed, and the checks below run against the
    // unchanged tree.
    if (host.settings.anySelectedAffected)
        run->RunRename(false, false);

    const Tree after = ReadTree(m_root);
    QMap<QByteArray, int> holders;
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const QByteArray old = m_items[row];
        const QByteArray now = list.GetItemNameBytes(row);
        // A row planned to keep its name must not have moved on disk.
        if (planned[row] == NameText(old) && now != old)
            return QStringLiteral("untouched %1 renamed to %2").arg(Hex(old), Hex(now));
        // A moved row must show the text of its new bytes.
        if (now != old && NameText(now) != list.GetItemName(row))
            return QStringLiteral("row of %1 shows another name than %2").arg(Hex(old), Hex(now));
        // The entry at the row's current name must hold what its old name held; a folder maps to
        // "/" both before and after.
        if (after.value(now) != m_before.value(old))
            return QStringLiteral("%1 is not at %2").arg(Hex(old), Hex(now));
        // Two rows at one name would mean one item replaced another.
        if (++holders[now] > 1)
            return QStringLiteral("two rows at %1").arg(Hex(now));
        m_renamed += now != old ? 1 : 0;
    }
    // Nothing but the rows' items was moved, and nothing was lost.
    QList<QByteArray> contents = m_before.values();
    QList<QByteArray> contentsAfter = after.values();
    std::sort(contents.begin(), contents.end());
    std::sort(contentsAfter.begin(), contentsAfter.end());
    return contents == contentsAfter ? QString() : QStringLiteral("contents differ after the rename");
}

QString ByteNameCase::Run()
{
    BuildTree();
    // An ASSERT inside BuildTree only returns from BuildTree, so the fatal failure is checked
    // here.
    if (::testing::Test::HasFatalFailure())
        return QStringLiteral("tree not made");
    m_before = ReadTree(m_root);
    ChooseCriteria();
    {
        FakeRenameHost host;
        CShellListModel list;
        std::unique_ptr<CRenameRun> run;
        if (const QString failure = RenameAndCheck(host, list, run); !failure.isEmpty())
            return failure;
        // A yes is queued for the yes/no question that UndoRenames asks the host, so the undo goes
        // ahead.
        host.yesNoAnswers.push_back(true);
        run->UndoRenames();
        // Undo must bring back the exact tree: every name, byte for byte, with its content.
        if (ReadTree(m_root) != m_before)
            return QStringLiteral("undo left another tree");
    }
    FakeRenameHost host;
    CShellListModel list;
    std::unique_ptr<CRenameRun> run;
    if (const QString failure = RenameAndCheck(host, list, run); !failure.isEmpty())
        return QStringLiteral("again: ") + failure;
    // The undo script is only built here. The test runs all the cases' scripts together, and
    // CheckAfterUndoScript then compares against m_before.
    m_undoScript = BuildUndoBatch(host.undoList);
    return {};
}

QString ByteNameCase::CheckAfterUndoScript() const
{
    return ReadTree(m_root) == m_before ? QString() : QStringLiteral("undo script left another tree");
}

// Starting a shell costs more than a case: the scripts of all cases run in one.
QString RunUndoScripts(const QByteArray& scripts)
{
    QTemporaryDir scriptFolder;
    QFile file(scriptFolder.filePath(QStringLiteral("undo.sh")));
    if (!file.open(QIODevice::WriteOnly) || file.write(scripts) != scripts.size())
        return QStringLiteral("undo script not written");
    file.close();
    QProcess shell;
    // Run from "/", the script reaches the cases' folders only through paths stated in full.
    shell.setWorkingDirectory(QStringLiteral("/"));
    shell.start(QStringLiteral("/bin/sh"), {file.fileName()});
    // waitForFinished(-1) waits with no time limit. A crash or a non-zero exit reports the shell's
    // standard error.
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return QStringLiteral("undo scripts failed: ") + QString::fromUtf8(shell.readAllStandardError());
    return {};
}

}  // namespace

TEST(ByteNames, RandomNamesAndCriteriaComeBackByteForByte)
{
    // Seeds start at 1 and 200 cases run unless the environment says otherwise.
    const uint64_t first = EnvironmentNumber("QMK_BYTE_NAME_SEED", 1);
    const uint64_t cases = EnvironmentNumber("QMK_BYTE_NAME_CASES", 200);
    int renamed = 0;
    // Cases stay alive until the end so their folders still exist when the combined undo script
    // runs. Each folder is removed when byteCases is destroyed.
    std::vector<std::unique_ptr<ByteNameCase>> byteCases;
    QByteArray scripts;
    for (uint64_t seed = first; seed < first + cases; ++seed) {
        byteCases.push_back(std::make_unique<ByteNameCase>(seed));
        // A case without a temporary folder stops the test at once.
        ASSERT_TRUE(byteCases.back()->IsValid());
        const QString failure = byteCases.back()->Run();
        ASSERT_TRUE(failure.isEmpty()) << "seed " << seed << ": " << failure.toStdString();
        renamed += byteCases.back()->Renamed();
        // Each case's script is appended, so all of them run in one shell.
        scripts += byteCases.back()->UndoScript();
    }
    const QString failure = RunUndoScripts(scripts);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (size_t index = 0; index < byteCases.size(); ++index) {
        const QString after = byteCases[index]->CheckAfterUndoScript();
        // Cases were pushed in seed order, so first + index is the seed that rebuilds a failing
        // case.
        EXPECT_TRUE(after.isEmpty()) << "seed " << first + index << ": " << after.toStdString();
    }
    // The criteria must reach the disk, not be refused wholesale.
    EXPECT_GT(renamed, int(cases));
}
